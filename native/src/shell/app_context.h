// The compiled-in record the shell starts from: configuration, window, package details, icon,
// the page's files, the permission catalogue and the page's capability.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/acl/page_capability.h"
#include "shell/acl/permission_catalogue.h"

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
  std::optional<std::string> csp;  // none
  bool with_global_script_interface = false;
  std::string dev_url;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
};

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;
  std::string build;
  bool operator==(const SemanticVersion&) const = default;
};

struct PackageDetails {
  std::string name;
  SemanticVersion version;
  std::string description;
  std::string package_name;
};

// Straight-alpha RGBA, rows top to bottom.
struct WindowIcon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A page file's path from the page's root: starts with "/", components joined by "/".
class PageFileKey {
 public:
  explicit PageFileKey(std::string_view path);
  const std::string& str() const { return key_; }
  bool operator==(const PageFileKey&) const = default;

 private:
  std::string key_;
};

struct ScriptHash {
  std::string kind;  // "script"
  std::string text;  // 'sha256-...'
};

struct PageFileTables;

// The page's files, Brotli-compressed inside the executable.
class EmbeddedPageFiles {
 public:
  // The tables generated from the page build.
  EmbeddedPageFiles();
  // Other tables of the same shape (tests).
  explicit EmbeddedPageFiles(const PageFileTables& tables);

  // The file's decompressed bytes; nothing when absent or when its block fails to decompress.
  std::optional<std::vector<std::uint8_t>> get(const PageFileKey& key) const;
  // Every key with its compressed block, in slot order.
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iter() const;
  // The global script hashes followed by the given page's own.
  std::vector<ScriptHash> script_hashes(const PageFileKey& html_page) const;

 private:
  const PageFileTables* tables_;
};

struct AppContext {
  AppConfig config;
  PackageDetails package;
  WindowIcon default_window_icon;
  EmbeddedPageFiles page_files;
  PermissionCatalogue permission_catalogue;
  PageCapability page_capability;
};

// Builds the record from compiled-in constants; touches no file.
AppContext generate_context();

}  // namespace tessel::shell
