/*
 * Checks the page capability resolved from the program's own permission catalogue, and the
 * resolver itself on a small catalogue built by hand. The real resolution is computed once and
 * shared by the first four tests. The fixture derives its catalogue from three manifest sources:
 * one with two commands, one that bundles other default sets, and one whose default set names
 * itself. Together they let the tests reach allows, denies, unknown names and cycles.
 */
#include "shell/acl/page_capability.h"

#include <gtest/gtest.h>

namespace tessel::shell {
namespace {

// Function statics build the catalogue on the first call and resolve it then, so later tests reuse
// the same result. The catalogue is declared first because the resolution reads it.
const PageCapability& capability() {
  static const PermissionCatalogue catalogue = build_permission_catalogue();
  static const PageCapability resolved = resolve_page_capability(catalogue);
  return resolved;
}

TEST(PageCapability, GrantsOneHundredAndTwoCommandsEachOnceToTheLocalMainWindow) {
  // Each grant must be this exact value: a local call context with an empty second member, window
  // pattern "main", no webview patterns and an empty last member.
  const CommandGrant expected{CallContext{CallContext::Kind::local, ""}, {"main"}, {}, std::nullopt};
  EXPECT_EQ(capability().allowed_commands.size(), 102u);
  // Exactly one grant per key means no command was entered twice, even when several permission
  // sets name it.
  for (const auto& [key, grants] : capability().allowed_commands) {
    ASSERT_EQ(grants.size(), 1u) << key;
    EXPECT_EQ(grants[0], expected) << key;
  }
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
    // "plugin:" is 7 characters, so for "plugin:window|title" the bar sits at 13 and substr(7, 6)
    // gives "window".
    ++per_plugin[key.substr(7, bar - 7)];
  }
  // These counts add up to 102, the total checked in the first test.
  EXPECT_EQ(per_plugin, (std::map<std::string, int>{{"app", 4}, {"autostart", 3}, {"event", 4}, {"image", 5},
                                                    {"menu", 22}, {"path", 8}, {"resources", 1}, {"store", 14},
                                                    {"tray", 11}, {"webview", 4}, {"window", 26}}));
}

TEST(PageCapability, GrantsTheDefaultSetsAndNothingElse) {
  struct Row {
    std::string_view key;
    bool granted;
  };
  // The false rows show three things. Commands outside the default sets stay out. A plugin absent
  // from the counts ("log") grants nothing. Keys never carry the "core:" prefix or lack the
  // "plugin:" form.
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

TEST(PageCapability, PluginNamesDropTheCorePrefix) {
  // Only a "core:" followed by a name is dropped; the bare name "core" is kept as it is.
  EXPECT_EQ(plugin_name_of("core:window"), "window");
  EXPECT_EQ(plugin_name_of("store"), "store");
  EXPECT_EQ(plugin_name_of("core"), "core");
  EXPECT_EQ(command_key("window", "title"), "plugin:window|title");
}

class ResolveCapability : public ::testing::Test {
 protected:
  ResolveCapability() {
    const ManifestSource sources[] = {
        {"core:thing", {"look", "poke"}, {"allow-look"}},
        {"bundle", {}, {"core:thing:default", "loop:default"}},
        {"loop", {}, {"loop:default"}},
    };
    catalogue_ = derive_permission_catalogue(sources);
  }

  Result<PageCapability> resolve(std::vector<std::string_view> permissions) {
    // Every resolution in this fixture uses the same local context, windows "main" and "aux-*",
    // and webview "view", so only the permission list varies.
    CapabilitySource source{{CallContext::Kind::local, ""}, {"main", "aux-*"}, {"view"}, std::move(permissions)};
    return resolve_capability(catalogue_, source);
  }

  PermissionCatalogue catalogue_;
};

TEST_F(ResolveCapability, EntersAllowsAndDeniesWithTheSourcesPatterns) {
  // allow-look comes in both through the default set and by name. deny-poke adds a denied key. The
  // keys use "thing", the manifest name without "core:".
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
  // Giving allow-look a scope value must make resolution fail, rather than grant the command
  // without that scope.
  catalogue_.manifests.at("core:thing").permissions.at("allow-look").allowed_scope =
      std::vector<nlohmann::json>{"$HOME/*"};
  auto resolved = resolve({"core:thing:default"});
  ASSERT_FALSE(resolved);
  EXPECT_EQ(resolved.error(), "permission core:thing:allow-look carries scope values, which the access test does not apply");
}

}  // namespace
}  // namespace tessel::shell
