/*
 * Tests the permission catalogue from build_permission_catalogue, and derive_permission_catalogue,
 * which builds a catalogue from ManifestSource lists. It pins the manifest keys and their byte
 * order and the counts per manifest. It checks the shape of every permission: one allow and one
 * deny per command, with no optional fields. It also covers identifier derivation, lookups of
 * permissions and sets, the order of default-set members and that every member resolves. A shared
 * catalogue is built once in a function-local static and read by most tests.
 */
#include "shell/acl/permission_catalogue.h"
#include "config/generate_context.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessel::shell {
namespace {

using config::build_permission_catalogue;
using config::permission_catalogue_source;

const PermissionCatalogue& catalogue() {
  // Built once, on first call, and shared by every test that reads the shipped catalogue.
  static const PermissionCatalogue built = build_permission_catalogue();
  return built;
}

// Keys come out in map iteration order, so comparing against a list also checks the sorting.
std::vector<std::string> keys_of(const PermissionCatalogue& c) {
  std::vector<std::string> keys;
  for (const auto& [key, manifest] : c.manifests) keys.push_back(key);
  return keys;
}

const std::vector<std::string>& default_members(std::string_view key) {
  const Manifest* manifest = catalogue().find_manifest(key);
  EXPECT_NE(manifest, nullptr) << key;
  // Returns a reference into the static catalogue, so it stays valid for the whole run.
  return manifest->default_set->members;
}

TEST(PermissionCatalogue, HoldsThirteenManifestsInByteOrderAndNoneForTheAppsOwnCommands) {
  // Byte order puts "core" before "core:app", because a prefix sorts before its longer forms.
  EXPECT_EQ(keys_of(catalogue()),
            (std::vector<std::string>{"autostart", "core", "core:app", "core:event", "core:image", "core:menu",
                                      "core:path", "core:resources", "core:tray", "core:webview", "core:window",
                                      "log", "store"}));
  // Plugin names such as "window" reach a manifest only through their "core:" key.
  EXPECT_EQ(catalogue().find_manifest(kAppAclManifestKey), nullptr);
  EXPECT_EQ(catalogue().find_manifest("window"), nullptr);
}

TEST(PermissionCatalogue, CountsOfCommandsPermissionsAndDefaultMembersPerManifest) {
  struct Row {
    std::string_view key;
    std::size_t commands, permissions, default_members;
  };
  // For each manifest, permissions are twice its commands (one allow and one deny per command).
  // "core" has no permissions but 9 default members, all of them other sets.
  const Row rows[] = {
      {"autostart", 3, 6, 3},   {"core", 0, 0, 9},        {"core:app", 11, 22, 4},  {"core:event", 4, 8, 4},
      {"core:image", 5, 10, 5}, {"core:menu", 22, 44, 22}, {"core:path", 8, 16, 8}, {"core:resources", 1, 2, 1},
      {"core:tray", 11, 22, 11}, {"core:webview", 17, 34, 4}, {"core:window", 74, 148, 26}, {"log", 1, 2, 1},
      {"store", 14, 28, 14},
  };
  std::size_t all_commands = 0, all_permissions = 0;
  for (const Row& row : rows) {
    const Manifest* manifest = catalogue().find_manifest(row.key);
    ASSERT_NE(manifest, nullptr) << row.key;
    std::size_t commands = 0;
    for (const auto& [id, permission] : manifest->permissions) commands += permission.allowed_commands.size();
    EXPECT_EQ(commands, row.commands) << row.key;
    EXPECT_EQ(manifest->permissions.size(), row.permissions) << row.key;
    EXPECT_EQ(manifest->default_set->members.size(), row.default_members) << row.key;
    all_commands += commands;
    all_permissions += manifest->permissions.size();
  }
  // 171 commands over 13 manifests, and 342 = 2 x 171 permissions.
  EXPECT_EQ(all_commands, 171u);
  EXPECT_EQ(all_permissions, 342u);
}

// Each command has exactly its allow and its deny permission, with nothing optional filled in.
TEST(PermissionCatalogue, EveryPermissionIsTheAllowOrDenyOfOneCommand) {
  for (const auto& [key, manifest] : catalogue().manifests) {
    EXPECT_FALSE(manifest.global_scope_schema) << key;
    EXPECT_TRUE(manifest.permission_sets.empty()) << key;
    ASSERT_TRUE(manifest.default_set) << key;
    EXPECT_EQ(manifest.default_set->identifier, "default");
    EXPECT_EQ(manifest.default_set->description, "");
    for (const auto& [id, permission] : manifest.permissions) {
      SCOPED_TRACE(key + " " + id);
      EXPECT_EQ(id, permission.identifier);
      EXPECT_FALSE(permission.description);
      EXPECT_FALSE(permission.allowed_scope);
      EXPECT_FALSE(permission.denied_scope);
      EXPECT_FALSE(permission.platforms);
      EXPECT_FALSE(permission.version);
      // The "allow-" prefix decides which list must hold exactly one command and which must be
      // empty.
      bool allow = id.starts_with("allow-");
      const auto& one = allow ? permission.allowed_commands : permission.denied_commands;
      const auto& none = allow ? permission.denied_commands : permission.allowed_commands;
      ASSERT_EQ(one.size(), 1u);
      EXPECT_TRUE(none.empty());
      EXPECT_EQ(id, allow ? allow_permission_identifier(one[0]) : deny_permission_identifier(one[0]));
      // Looks up the opposite identifier, so every allow has its deny in the same manifest and
      // every deny its allow.
      const Permission* twin =
          manifest.find_permission(allow ? deny_permission_identifier(one[0]) : allow_permission_identifier(one[0]));
      ASSERT_NE(twin, nullptr);
    }
  }
}

TEST(PermissionCatalogue, IdentifiersTurnUnderscoresIntoHyphens) {
  // The identifier is the prefix plus the command with each underscore turned into a hyphen.
  EXPECT_EQ(allow_permission_identifier("set_as_windows_menu_for_nsapp"), "allow-set-as-windows-menu-for-nsapp");
  EXPECT_EQ(deny_permission_identifier("set_as_windows_menu_for_nsapp"), "deny-set-as-windows-menu-for-nsapp");
  EXPECT_EQ(allow_permission_identifier("log"), "allow-log");
}

TEST(PermissionCatalogue, LooksUpPermissionsByIdentifier) {
  const Permission* deny = catalogue().find_manifest("core:window")->find_permission("deny-set-size-constraints");
  ASSERT_NE(deny, nullptr);
  EXPECT_EQ(deny->denied_commands, std::vector<std::string>{"set_size_constraints"});
  EXPECT_TRUE(deny->allowed_commands.empty());

  const Permission* allow = catalogue().find_manifest("store")->find_permission("allow-get-store");
  ASSERT_NE(allow, nullptr);
  EXPECT_EQ(allow->allowed_commands, std::vector<std::string>{"get_store"});
  EXPECT_TRUE(allow->denied_commands.empty());

  // Lookup is by exact identifier: neither the underscore form nor the bare command name is found.
  EXPECT_EQ(catalogue().find_manifest("store")->find_permission("allow-get_store"), nullptr);
  EXPECT_EQ(catalogue().find_manifest("store")->find_permission("get_store"), nullptr);
}

TEST(PermissionCatalogue, EachManifestIsANamespaceOfItsOwn) {
  for (std::string_view key : {"core:menu", "core:window", "autostart"}) {
    // The same identifier exists separately in several manifests, each answering with its own
    // permission.
    const Permission* deny = catalogue().find_manifest(key)->find_permission("deny-is-enabled");
    ASSERT_NE(deny, nullptr) << key;
    EXPECT_EQ(deny->denied_commands, std::vector<std::string>{"is_enabled"});
  }
  EXPECT_EQ(catalogue().find_manifest("store")->find_permission("deny-is-enabled"), nullptr);
}

TEST(PermissionCatalogue, SetLookupAnswersDefaultAndNothingElse) {
  const Manifest* store = catalogue().find_manifest("store");
  ASSERT_NE(store->find_set("default"), nullptr);
  // "default" returns the address of default_set itself. Permission identifiers and the empty
  // string are not sets.
  EXPECT_EQ(store->find_set("default"), &*store->default_set);
  EXPECT_EQ(store->find_set("allow-load"), nullptr);
  EXPECT_EQ(store->find_set(""), nullptr);
}

TEST(PermissionCatalogue, CoreIsTheNineBuiltInDefaultSetsInItsOwnOrder) {
  const Manifest* core = catalogue().find_manifest("core");
  EXPECT_TRUE(core->permissions.empty());
  // Members are qualified "manifest:set" names kept in their listed order, not sorted.
  EXPECT_EQ(core->default_set->members,
            (std::vector<std::string>{"core:path:default", "core:event:default", "core:window:default",
                                      "core:webview:default", "core:app:default", "core:image:default",
                                      "core:resources:default", "core:menu:default", "core:tray:default"}));
}

TEST(PermissionCatalogue, DefaultSetsKeepTheirOwnOrder) {
  // Members keep source order: listen comes before unlisten before emit, which is not
  // alphabetical.
  EXPECT_EQ(default_members("core:event"),
            (std::vector<std::string>{"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}));
  const auto& store = default_members("store");
  EXPECT_EQ(store.front(), "allow-load");
  EXPECT_EQ(store[1], "allow-get-store");
  EXPECT_EQ(store.back(), "allow-save");
  EXPECT_EQ(default_members("autostart"),
            (std::vector<std::string>{"allow-enable", "allow-disable", "allow-is-enabled"}));
  EXPECT_EQ(default_members("core:window").back(), "allow-internal-toggle-maximize");
}

TEST(PermissionCatalogue, AppManifestHasPermissionsOutsideItsDefaultSet) {
  const Manifest* app = catalogue().find_manifest("core:app");
  EXPECT_EQ(app->default_set->members,
            (std::vector<std::string>{"allow-version", "allow-name", "allow-shell-version", "allow-identifier"}));
  for (std::string_view id : {"allow-app-hide", "allow-set-app-theme"}) {
    EXPECT_NE(app->find_permission(id), nullptr) << id;
    EXPECT_EQ(std::count(app->default_set->members.begin(), app->default_set->members.end(), id), 0) << id;
  }
}

// Within a manifest the map sorts by bytes: all allows before all denies, a name before its longer
// forms, and the hyphen before every letter.
TEST(PermissionCatalogue, PermissionsSortByBytes) {
  auto position = [](std::string_view key, std::string_view id) {
    const auto& permissions = catalogue().find_manifest(key)->permissions;
    return std::distance(permissions.begin(), permissions.find(id));
  };
  struct Pair {
    std::string_view key, first, second;
  };
  // Each pair shows one byte rule. A shorter name comes before its longer forms. "-" sorts before
  // "s" after "window". "b" sorts before "t", "e" before "h" and "s" before "v". Every "allow-"
  // comes before any "deny-".
  const Pair pairs[] = {
      {"core:menu", "allow-remove", "allow-remove-at"},
      {"core:window", "allow-set-size", "allow-set-size-constraints"},
      {"core:menu", "allow-set-as-window-menu", "allow-set-as-windows-menu-for-nsapp"},
      {"core:window", "allow-set-always-on-bottom", "allow-set-always-on-top"},
      {"core:app", "allow-set-dock-visibility", "allow-shell-version"},
      {"core:app", "allow-shell-version", "allow-version"},
      {"core:window", "allow-unminimize", "deny-available-monitors"},
  };
  for (const Pair& pair : pairs) {
    EXPECT_LT(position(pair.key, pair.first), position(pair.key, pair.second)) << pair.first << " " << pair.second;
  }
  const auto& app = catalogue().find_manifest("core:app")->permissions;
  EXPECT_EQ(app.begin()->first, "allow-app-hide");
  EXPECT_EQ(app.rbegin()->first, "deny-version");
}

// A default set names only permissions of its own manifest or sets that exist.
TEST(PermissionCatalogue, DefaultSetMembersAllResolve) {
  for (const auto& [key, manifest] : catalogue().manifests) {
    for (const std::string& member : manifest.default_set->members) {
      // rfind splits "core:path:default" into manifest "core:path" and set "default". A member
      // without a colon is a permission of the same manifest.
      auto colon = member.rfind(':');
      if (colon == std::string::npos) {
        EXPECT_NE(manifest.find_permission(member), nullptr) << key << " " << member;
      } else {
        const Manifest* other = catalogue().find_manifest(member.substr(0, colon));
        ASSERT_NE(other, nullptr) << member;
        EXPECT_NE(other->find_set(member.substr(colon + 1)), nullptr) << member;
      }
    }
  }
}

// The source lists each manifest's commands in the order of their permissions, each once.
TEST(PermissionCatalogue, SourceListsCommandsInPermissionOrder) {
  for (const ManifestSource& source : permission_catalogue_source()) {
    // Compares derived identifiers rather than raw names, so the check follows the permission
    // map's order. The strict comparison also rules out listing a command twice.
    for (std::size_t i = 1; i < source.commands.size(); ++i) {
      EXPECT_LT(allow_permission_identifier(source.commands[i - 1]), allow_permission_identifier(source.commands[i]))
          << source.key << ": " << source.commands[i - 1] << " / " << source.commands[i];
    }
  }
}

TEST(PermissionCatalogue, DerivingSortsManifestsWrittenOutOfOrder) {
  // "zeta" is listed before "alpha" and "b_c" before "a"; deriving must sort both. "alpha" has no
  // default members.
  const ManifestSource sources[] = {
      {"zeta", {"b_c", "a"}, {"allow-b-c"}},
      {"alpha", {"x"}, {}},
  };
  PermissionCatalogue derived = derive_permission_catalogue(sources);
  EXPECT_EQ(keys_of(derived), (std::vector<std::string>{"alpha", "zeta"}));
  std::vector<std::string> ids;
  for (const auto& [id, permission] : derived.find_manifest("zeta")->permissions) ids.push_back(id);
  // Allows come before denies, each sorted, with "b_c" rewritten as "b-c".
  EXPECT_EQ(ids, (std::vector<std::string>{"allow-a", "allow-b-c", "deny-a", "deny-b-c"}));
  // A manifest with no default members still gets a default set, with an empty member list.
  EXPECT_TRUE(derived.find_manifest("alpha")->default_set->members.empty());
}

}  // namespace
}  // namespace tessel::shell
