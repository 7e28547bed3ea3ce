// The compiled-in configuration the shell starts from.
#include "config/generate_context.h"

#include "common/version.h"
#include "shell/app/semantic_version.h"
#include "shell/app/window_icon.h"

namespace tessel::config {

using namespace shell;

// Fills every field from constants, so each call gives an equal record; the version text is used
// twice, once as config.version and once parsed into package.version.
AppContext generate_context() {
  AppContext context;
  AppConfig& config = context.config;
  config.product_name = "tessel";
  config.version = std::string(kAppVersion);
  config.identifier = std::string(kAppIdentifier);

  MainWindowConfig window;
  // The label "main" is the one window that page_capability_source lists, so the page capability
  // targets this window.
  window.label = "main";
  window.create = true;
  window.url = "index.html";
  window.title = "tessel";
  window.width = 800.0;
  window.height = 600.0;
  window.resizable = false;
  window.visible = true;
  window.focus = true;
  window.decorations = true;
  window.closable = true;
  window.minimizable = true;
  window.maximizable = true;
  window.maximized = false;
  window.fullscreen = false;
  window.transparent = false;
  window.always_on_top = false;
  window.always_on_bottom = false;
  window.visible_on_all_workspaces = false;
  window.content_protected = false;
  window.skip_taskbar = false;
  window.center = false;
  config.windows = {window};

  config.csp = std::nullopt;
  config.with_global_script_interface = false;
  config.dev_url = "http://localhost:3000/";
  config.frontend_dist = "../out";
  config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"};

  context.default_window_icon = default_window_icon();
  // A default-constructed set of embedded page files; the page-request path looks files up in it
  // by key.
  context.page_files = EmbeddedPageFiles{};

  context.package.name = "tessel";
  // A fixed text: the parse always succeeds.
  context.package.version = parse_semantic_version(config.version).value();
  context.package.description = "Simple and secure clipboard manager";
  context.package.package_name = "tessel";

  // The capability is resolved from the catalogue, so the catalogue comes first.
  context.permission_catalogue = build_permission_catalogue();
  context.page_capability = resolve_page_capability(context.permission_catalogue);
  return context;
}

// Derives a fresh catalogue from the program's plug-in manifests on each call; nothing is cached.
PermissionCatalogue build_permission_catalogue() {
  return derive_permission_catalogue(permission_catalogue_source());
}

// The shell:: qualification calls the two-argument shell function of the same name, not this
// one-argument wrapper in tessel::config.
PageCapability resolve_page_capability(const PermissionCatalogue& catalogue) {
  return shell::resolve_page_capability(catalogue, page_capability_source());
}

}  // namespace tessel::config
