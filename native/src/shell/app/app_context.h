// The compiled-in record the shell starts from: configuration, window, package details, icon,
// the page's files, the permission catalogue and the page's capability.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/acl/page_capability.h"
#include "shell/acl/permission_catalogue.h"
#include "shell/page_files/embedded_page_files.h"
#include "shell/app/semantic_version.h"
#include "shell/app/window_icon.h"

namespace tessel::shell {

struct MainWindowConfig {
  std::string label;
  bool create = true;
  std::string url;  // application-relative page
  std::string title;
  double width = 0;
  double height = 0;
  bool resizable = true;
  bool visible = true;
  bool focus = true;
  bool decorations = true;
  bool closable = true;
  bool minimizable = true;
  bool maximizable = true;
  bool maximized = false;
  bool fullscreen = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool center = false;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<MainWindowConfig> windows;
  // Kept for the configuration's shape; nothing reads these five.
  std::optional<std::string> csp;  // none
  bool with_global_script_interface = false;
  std::string dev_url;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
};

struct PackageDetails {
  std::string name;
  SemanticVersion version;
  std::string description;
  std::string package_name;
};

struct AppContext {
  AppConfig config;
  PackageDetails package;
  WindowIcon default_window_icon;
  EmbeddedPageFiles page_files;
  PermissionCatalogue permission_catalogue;
  PageCapability page_capability;
};

}  // namespace tessel::shell
