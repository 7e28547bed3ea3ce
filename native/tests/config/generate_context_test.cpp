#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "shell/acl/access_check.h"
#include "shell/app/app_context.h"
#include "shell/bridge/app_origin.h"
#include "config/generate_context.h"
#include "shell/app/semantic_version.h"

namespace tessel::shell {
namespace {

using config::generate_context;
using config::resolve_page_capability;

// The application creates each configured window and loads its page from the embedded files;
// the page's commands are granted to it by its label.
TEST(GenerateContext, TheOneWindowOpensAnEmbeddedPageThatIsGrantedItsCommands) {
  const AppContext context = generate_context();
  ASSERT_EQ(context.config.windows.size(), 1u);
  const MainWindowConfig& window = context.config.windows[0];
  EXPECT_TRUE(window.create);
  auto page = context.page_files.get(PageFileKey(window.url));
  ASSERT_TRUE(page.has_value()) << window.url;
  EXPECT_FALSE(page->empty());

  ASSERT_FALSE(context.page_capability.allowed_commands.empty());
  const CallSite site{window.label, window.label, kAppOrigin};
  for (const auto& [key, grants] : context.page_capability.allowed_commands) {
    EXPECT_TRUE(check_access(context.page_capability, key, site).has_value()) << key;
  }
  // The capability is the one resolved from this catalogue.
  EXPECT_EQ(context.page_capability.allowed_commands,
            resolve_page_capability(context.permission_catalogue).allowed_commands);
}

// The page asks the app plug-in for the version; the package the page is built from has the same.
TEST(GenerateContext, TheVersionIsThePackagesVersionEverywhere) {
  const AppContext context = generate_context();
  std::ifstream file(TESSEL_SOURCE_DIR "/package.json");
  const nlohmann::json package = nlohmann::json::parse(file);
  EXPECT_EQ(context.config.version, package.at("version").get<std::string>());
  EXPECT_EQ(semantic_version_text(context.package.version), context.config.version);
}

// The context hands the window the compiled-in icon itself.
TEST(GenerateContext, CarriesTheCompiledInWindowIcon) {
  const AppContext context = generate_context();
  const WindowIcon compiled_in = default_window_icon();
  EXPECT_FALSE(context.default_window_icon.png.empty());
  EXPECT_EQ(context.default_window_icon.png.data(), compiled_in.png.data());
  EXPECT_EQ(context.default_window_icon.png.size(), compiled_in.png.size());
}

}  // namespace
}  // namespace tessel::shell
