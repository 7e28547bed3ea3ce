/*
 * Turns a capability source into a PageCapability by expanding the permissions and sets it names
 * through the catalogue. resolve_capability feeds each top-level name to a Resolver. Its
 * add_member looks the name up and goes on to add_permission or, recursively, to add_set. Every
 * command found becomes a grant carrying the source's context and label globs. A set under
 * expansion stays on open_sets, so a cycle fails instead of recursing without end, and
 * resolve_page_capability logs any failure and falls back to an empty capability.
 */
#include "shell/acl/page_capability.h"

#include <algorithm>

#include "shell/facilities/log.h"

namespace tessel::shell {

namespace {

constexpr std::string_view kCorePrefix = "core:";

struct Resolver {
  const PermissionCatalogue& catalogue;
  const CapabilitySource& source;
  PageCapability capability;
  std::vector<std::string> open_sets;  // sets being expanded, to catch a set that contains itself

  // All grants from one source are identical, so a command reached by two paths is entered once;
  // find compares whole grants.
  void add_grant(ByteOrderedMap<std::vector<CommandGrant>>& map, std::string key) {
    CommandGrant grant{
        .context = source.context,
        .window_patterns = {source.windows.begin(), source.windows.end()},
        .webview_patterns = {source.webviews.begin(), source.webviews.end()},
        .scope_key = std::nullopt,
    };
    // operator[] creates the empty list on the first grant for a key.
    auto& grants = map[std::move(key)];
    if (std::find(grants.begin(), grants.end(), grant) == grants.end()) grants.push_back(std::move(grant));
  }

  Status<> add_permission(std::string_view manifest_key, const Permission& permission) {
    // A scoped permission fails the whole resolution, since the grants built here carry no scope
    // key.
    if (permission.allowed_scope || permission.denied_scope) {
      return fail("permission " + std::string(manifest_key) + ":" + permission.identifier +
                  " carries scope values, which the access test does not apply");
    }
    // Keys use the plug-in name, so manifest "core:window" with command "set_title" gives
    // "plugin:window|set_title".
    std::string plugin = plugin_name_of(manifest_key);
    for (const std::string& command : permission.allowed_commands) {
      add_grant(capability.allowed_commands, command_key(plugin, command));
    }
    for (const std::string& command : permission.denied_commands) {
      add_grant(capability.denied_commands, command_key(plugin, command));
    }
    return ok_unit;
  }

  Status<> add_set(std::string_view manifest_key, const PermissionSet& set) {
    std::string qualified = std::string(manifest_key) + ":" + set.identifier;
    // The qualified name, such as "core:app:default", is on the stack only while its members are
    // expanded, so meeting it again means the set reaches itself.
    if (std::find(open_sets.begin(), open_sets.end(), qualified) != open_sets.end()) {
      return fail("permission set " + qualified + " contains itself");
    }
    open_sets.push_back(qualified);
    for (const std::string& member : set.members) {
      auto added = add_member(manifest_key, member);
      if (!added) return added;
    }
    open_sets.pop_back();
    return ok_unit;
  }

  // A member names a permission or set of `manifest_key`, or, qualified, of another manifest.
  Status<> add_member(std::string_view manifest_key, std::string_view member) {
    std::string_view identifier = member;
    // rfind splits at the last colon, so "core:app:default" names manifest "core:app" and
    // identifier "default"; an unqualified member keeps the enclosing manifest.
    if (auto colon = member.rfind(':'); colon != std::string_view::npos) {
      manifest_key = member.substr(0, colon);
      identifier = member.substr(colon + 1);
    } else if (manifest_key.empty()) {
      return fail("permission " + std::string(member) + " names no manifest");
    }
    const Manifest* manifest = catalogue.find_manifest(manifest_key);
    if (manifest == nullptr) return fail("no manifest " + std::string(manifest_key) + " for " + std::string(member));
    // A permission is tried before a set with the same identifier.
    if (const Permission* permission = manifest->find_permission(identifier)) {
      return add_permission(manifest_key, *permission);
    }
    if (const PermissionSet* set = manifest->find_set(identifier)) return add_set(manifest_key, *set);
    return fail("manifest " + std::string(manifest_key) + " has no permission or set " + std::string(identifier));
  }
};

}  // namespace

std::string plugin_name_of(std::string_view manifest_key) {
  // "core:app" gives "app"; a key without the prefix is returned unchanged.
  if (manifest_key.starts_with(kCorePrefix)) manifest_key.remove_prefix(kCorePrefix.size());
  return std::string(manifest_key);
}

std::string command_key(std::string_view plugin, std::string_view command) {
  std::string key = "plugin:";
  key += plugin;
  key += '|';
  key += command;
  return key;
}

Result<PageCapability> resolve_capability(const PermissionCatalogue& catalogue, const CapabilitySource& source) {
  // Each call builds a fresh resolver, so nothing carries over between sources.
  Resolver resolver{catalogue, source, {}, {}};
  for (std::string_view permission : source.permissions) {
    auto added = resolver.add_member("", permission);
    // The first failing name ends resolution, and the grants already entered are discarded.
    if (!added) return fail(std::move(added).error());
  }
  return std::move(resolver.capability);
}

PageCapability resolve_page_capability(const PermissionCatalogue& catalogue, const CapabilitySource& source) {
  auto capability = resolve_capability(catalogue, source);
  if (!capability) {
    // Only a broken compiled-in source gets here; grant nothing rather than guess.
    log_error(kLogTarget, "page capability: " + capability.error());
    return {};
  }
  return std::move(capability).value();
}

}  // namespace tessel::shell
