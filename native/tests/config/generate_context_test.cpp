#include <gtest/gtest.h>

#include "shell/generate_context.h"

namespace tessel::shell {
namespace {

TEST(GenerateContext, DescribesTheAppAndItsOneWindow) {
  const AppContext context = generate_context();
  EXPECT_EQ(context.config.product_name, "tessel");
  EXPECT_EQ(context.config.version, "0.1.0");
  EXPECT_EQ(context.config.identifier, "com.tessel.dev");
  EXPECT_FALSE(context.config.csp.has_value());
  EXPECT_FALSE(context.config.with_global_script_interface);
  EXPECT_EQ(context.config.frontend_dist, "../out");
  EXPECT_EQ(context.config.bundle_icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                      "icons/icon.icns", "icons/icon.ico"}));

  ASSERT_EQ(context.config.windows.size(), 1u);
  const MainWindowConfig& w = context.config.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_TRUE(w.create);
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "tessel");
  EXPECT_EQ(w.width, 800.0);
  EXPECT_EQ(w.height, 600.0);
  EXPECT_FALSE(w.resizable);
  EXPECT_TRUE(w.visible && w.focus && w.decorations && w.closable && w.minimizable && w.maximizable);
  EXPECT_FALSE(w.maximized || w.fullscreen || w.transparent || w.always_on_top || w.always_on_bottom ||
               w.visible_on_all_workspaces || w.content_protected || w.skip_taskbar || w.center);

  EXPECT_EQ(context.package.name, "tessel");
  EXPECT_EQ(context.package.package_name, "tessel");
  EXPECT_EQ(context.package.description, "Simple and secure clipboard manager");
  EXPECT_EQ(context.package.version, (SemanticVersion{0, 1, 0, "", ""}));
}

TEST(GenerateContext, CarriesThePage) {
  const AppContext context = generate_context();
  auto page = context.page_files.get(PageFileKey("index.html"));
  ASSERT_TRUE(page.has_value());
  EXPECT_FALSE(page->empty());
}

TEST(GenerateContext, CarriesTheWindowIconThePermissionsAndThePagesGrant) {
  const AppContext context = generate_context();
  const WindowIcon compiled_in = default_window_icon();
  EXPECT_FALSE(context.default_window_icon.png.empty());
  EXPECT_EQ(context.default_window_icon.png.data(), compiled_in.png.data());
  EXPECT_EQ(context.default_window_icon.png.size(), compiled_in.png.size());

  EXPECT_EQ(context.permission_catalogue.manifests.size(), 13u);
  EXPECT_EQ(context.permission_catalogue.find_manifest(kAppAclManifestKey), nullptr);
  // The capability is the one resolved from this catalogue.
  EXPECT_EQ(context.page_capability.allowed_commands,
            resolve_page_capability(context.permission_catalogue).allowed_commands);
  EXPECT_EQ(context.page_capability.allowed_commands.size(), 102u);
  EXPECT_TRUE(context.page_capability.denied_commands.empty());
}

}  // namespace
}  // namespace tessel::shell
