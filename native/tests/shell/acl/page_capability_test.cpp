/*
 * Checks the page capability resolved from the built-in permission catalogue, then the generic
 * resolver on a small hand-made catalogue. For the shipped capability it pins the 102 granted
 * commands, the same local "main" grant on every one, the counts per plugin and which default-set
 * commands are in or out. refused_commands compares one manifest's allow commands against the
 * grant to list exactly what a page cannot call. The ResolveCapability fixture tests allow and
 * deny entry, the error text for unknown names and self-containing sets, and refusal of scoped
 * permissions.
 */
#include "shell/acl/page_capability.h"
#include "config/generate_context.h"

#include <gtest/gtest.h>

namespace tessel::shell {
namespace {

using config::build_permission_catalogue;
using config::resolve_page_capability;

const PageCapability& capability() {
  // Function-local statics build the catalogue and then the capability once, on first use, and
  // share them across all tests. The catalogue is declared first, so it is ready before resolved
  // is built from it.
  static const PermissionCatalogue catalogue = build_permission_catalogue();
  static const PageCapability resolved = resolve_page_capability(catalogue);
  return resolved;
}

TEST(PageCapability, GrantsOneHundredAndTwoCommandsEachOnceToTheLocalMainWindow) {
  // Every granted command must carry exactly this grant: a local context, window "main" only and
  // no webview patterns.
  const CommandGrant expected{CallContext{CallContext::Kind::local, ""}, {"main"}, {}, std::nullopt};
  EXPECT_EQ(capability().allowed_commands.size(), 102u);
  for (const auto& [key, grants] : capability().allowed_commands) {
    ASSERT_EQ(grants.size(), 1u) << key;
    EXPECT_EQ(grants[0], expected) << key;
  }
  // The shipped capability denies nothing and carries no command or global scopes.
  EXPECT_TRUE(capability().denied_commands.empty());
  EXPECT_TRUE(capability().command_scopes.empty());
  EXPECT_TRUE(capability().global_scopes.empty());
}

TEST(PageCapability, CountsPerPlugin) {
  std::map<std::string, int> per_plugin;
  for (const auto& [key, grants] : capability().allowed_commands) {
    ASSERT_TRUE(key.starts_with("plugin:")) << key;
    auto bar = key.find('|');
    ASSERT_NE(bar, std::string::npos) << key;
    // 7 is the length of "plugin:". For "plugin:window|title" the bar is at 13, so substr(7, 6)
    // gives "window".
    ++per_plugin[key.substr(7, bar - 7)];
  }
  // The counts sum to 102. Keys use plugin names without the "core:" prefix, and "log" has no
  // entry at all.
  EXPECT_EQ(per_plugin, (std::map<std::string, int>{{"app", 4}, {"autostart", 3}, {"event", 4}, {"image", 5},
                                                    {"menu", 22}, {"path", 8}, {"resources", 1}, {"store", 14},
                                                    {"tray", 11}, {"webview", 4}, {"window", 26}}));
}

TEST(PageCapability, GrantsTheDefaultSetsAndNothingElse) {
  struct Row {
    std::string_view key;
    bool granted;
  };
  // "plugin:core:window|title" is absent because keys drop the core prefix. A bare app command
  // never appears in the plugin-keyed map.
  const Row rows[] = {
      {"plugin:app|name", true},
      {"plugin:app|shell_version", true},
      {"plugin:app|app_hide", false},
      {"plugin:app|set_app_theme", false},
      {"plugin:window|title", true},
      {"plugin:window|is_maximized", true},
      {"plugin:window|internal_toggle_maximize", true},
      {"plugin:window|set_title", false},
      {"plugin:window|start_dragging", false},
      {"plugin:webview|internal_toggle_devtools", true},
      {"plugin:webview|create_webview", false},
      {"plugin:store|get_store", true},
      {"plugin:autostart|is_enabled", true},
      {"plugin:menu|set_as_windows_menu_for_nsapp", true},
      {"plugin:log|log", false},
      {"plugin:core:window|title", false},
      {"get_clipboard_history", false},
  };
  for (const Row& row : rows) EXPECT_EQ(capability().allowed_commands.contains(row.key), row.granted) << row.key;
}

// The commands of a manifest that the page does not get, read off the catalogue and the grant.
std::vector<std::string> refused_commands(const PermissionCatalogue& catalogue, std::string_view key) {
  std::vector<std::string> refused;
  // find_manifest is dereferenced without a check, so key must name an existing manifest. The
  // commands come out in the permission map's byte order, which is why the expected lists below
  // are alphabetical.
  for (const auto& [id, permission] : catalogue.find_manifest(key)->permissions) {
    for (const std::string& command : permission.allowed_commands) {
      // Uses plugin_name_of so that the commands of "core:window" are looked up under
      // "plugin:window|...".
      if (!capability().allowed_commands.contains(command_key(plugin_name_of(key), command))) {
        refused.push_back(command);
      }
    }
  }
  return refused;
}

TEST(PageCapability, RefusesExactlyTheWritingWindowWebviewAppAndLogCommands) {
  const PermissionCatalogue catalogue = build_permission_catalogue();
  EXPECT_EQ(refused_commands(catalogue, "log"), std::vector<std::string>{"log"});
  EXPECT_EQ(refused_commands(catalogue, "core:app"),
            (std::vector<std::string>{"app_hide", "app_show", "default_window_icon", "fetch_data_store_identifiers",
                                      "remove_data_store", "set_app_theme", "set_dock_visibility"}));
  EXPECT_EQ(refused_commands(catalogue, "core:webview"),
            (std::vector<std::string>{"clear_all_browsing_data", "create_webview", "create_webview_window", "print",
                                      "reparent", "set_webview_background_color", "set_webview_focus",
                                      "set_webview_position", "set_webview_size", "set_webview_zoom",
                                      "webview_close", "webview_hide", "webview_show"}));
  // These are the 48 commands that remain after taking the 26 granted window commands from the
  // manifest's 74.
  EXPECT_EQ(refused_commands(catalogue, "core:window"),
            (std::vector<std::string>{
                "center", "close", "create", "destroy", "hide", "maximize", "minimize", "request_user_attention",
                "set_always_on_bottom", "set_always_on_top", "set_background_color", "set_badge_count",
                "set_badge_label", "set_closable", "set_content_protected", "set_cursor_grab", "set_cursor_icon",
                "set_cursor_position", "set_cursor_visible", "set_decorations", "set_effects", "set_enabled",
                "set_focus", "set_fullscreen", "set_icon", "set_ignore_cursor_events", "set_max_size",
                "set_maximizable", "set_min_size", "set_minimizable", "set_overlay_icon", "set_position",
                "set_progress_bar", "set_resizable", "set_shadow", "set_size", "set_size_constraints",
                "set_skip_taskbar", "set_theme", "set_title", "set_title_bar_style",
                "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging",
                "toggle_maximize", "unmaximize", "unminimize"}));
  // Every allow command of these manifests is granted, so nothing is refused.
  for (std::string_view key : {"autostart", "core:event", "core:image", "core:menu", "core:path", "core:resources",
                               "core:tray", "store"}) {
    EXPECT_TRUE(refused_commands(catalogue, key).empty()) << key;
  }
}

TEST(PageCapability, PluginNamesDropTheCorePrefix) {
  // Only a leading "core:" is stripped; a bare "core" stays as it is.
  EXPECT_EQ(plugin_name_of("core:window"), "window");
  EXPECT_EQ(plugin_name_of("store"), "store");
  EXPECT_EQ(plugin_name_of("core"), "core");
  EXPECT_EQ(command_key("window", "title"), "plugin:window|title");
}

class ResolveCapability : public ::testing::Test {
 protected:
  ResolveCapability() {
    // Each source gives a key, its commands and its default-set members. "bundle" pulls in
    // "loop:default", whose own set names itself.
    const ManifestSource sources[] = {
        {"core:thing", {"look", "poke"}, {"allow-look"}},
        {"bundle", {}, {"core:thing:default", "loop:default"}},
        {"loop", {}, {"loop:default"}},
    };
    catalogue_ = derive_permission_catalogue(sources);
  }

  Result<PageCapability> resolve(std::vector<std::string_view> permissions) {
    // Every grant resolved here carries window patterns "main" and "aux-*", webview pattern "view"
    // and the listed permission names.
    CapabilitySource source{{CallContext::Kind::local, ""}, {"main", "aux-*"}, {"view"}, std::move(permissions)};
    return resolve_capability(catalogue_, source);
  }

  PermissionCatalogue catalogue_;
};

TEST_F(ResolveCapability, EntersAllowsAndDeniesWithTheSourcesPatterns) {
  // allow-look arrives both through the default set and directly, and must still be entered once.
  // deny-poke puts poke in the denied map.
  auto resolved = resolve({"core:thing:default", "core:thing:deny-poke", "core:thing:allow-look"});
  ASSERT_TRUE(resolved) << resolved.error();
  ASSERT_EQ(resolved->allowed_commands.size(), 1u);
  const auto& grants = resolved->allowed_commands.at("plugin:thing|look");
  ASSERT_EQ(grants.size(), 1u);  // named twice, entered once
  EXPECT_EQ(grants[0].window_patterns, (std::vector<std::string>{"main", "aux-*"}));
  EXPECT_EQ(grants[0].webview_patterns, std::vector<std::string>{"view"});
  ASSERT_EQ(resolved->denied_commands.size(), 1u);
  EXPECT_TRUE(resolved->denied_commands.contains("plugin:thing|poke"));
}

TEST_F(ResolveCapability, FailsOnNamesTheCatalogueDoesNotHold) {
  struct Row {
    std::string_view permission, error;
  };
  // Resolving "bundle:default" reports the cycle inside "loop:default", because bundle reaches
  // loop through its set.
  const Row rows[] = {
      {"nowhere:default", "no manifest nowhere for nowhere:default"},
      {"core:thing:allow-jump", "manifest core:thing has no permission or set allow-jump"},
      {"allow-look", "permission allow-look names no manifest"},
      {"loop:default", "permission set loop:default contains itself"},
      {"bundle:default", "permission set loop:default contains itself"},
  };
  for (const Row& row : rows) {
    auto resolved = resolve({row.permission});
    ASSERT_FALSE(resolved) << row.permission;
    EXPECT_EQ(resolved.error(), row.error);
  }
}

TEST_F(ResolveCapability, RefusesScopedPermissionsRatherThanGrantingThemUnscoped) {
  // Giving allow-look a scope value makes resolving the default set fail, instead of granting look
  // without the scope.
  catalogue_.manifests.at("core:thing").permissions.at("allow-look").allowed_scope =
      std::vector<nlohmann::json>{"$HOME/*"};
  auto resolved = resolve({"core:thing:default"});
  ASSERT_FALSE(resolved);
  EXPECT_EQ(resolved.error(), "permission core:thing:allow-look carries scope values, which the access test does not apply");
}

}  // namespace
}  // namespace tessel::shell
