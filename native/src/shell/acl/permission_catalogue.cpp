/*
 * Builds permission lookup tables from compact manifest sources and answers lookups into them.
 * derive_permission_catalogue gives each command one allow permission and one deny permission, and
 * copies the default set's members. The find functions return null for unknown keys.
 */
#include "shell/acl/permission_catalogue.h"

#include <algorithm>

namespace tessel::shell {

namespace {

std::string permission_identifier(std::string_view prefix, std::string_view command) {
  std::string identifier(prefix);
  identifier += command;
  // Only the command part is rewritten, starting after the prefix: "set_title" gives
  // "allow-set-title".
  std::replace(identifier.begin() + static_cast<std::ptrdiff_t>(prefix.size()), identifier.end(), '_', '-');
  return identifier;
}

template <class V>
const V* find_in(const ByteOrderedMap<V>& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

std::string allow_permission_identifier(std::string_view command) {
  return permission_identifier("allow-", command);
}

std::string deny_permission_identifier(std::string_view command) {
  return permission_identifier("deny-", command);
}

const Permission* Manifest::find_permission(std::string_view identifier) const {
  return find_in(permissions, identifier);
}

const PermissionSet* Manifest::find_set(std::string_view identifier) const {
  // "default" always goes to default_set, never to permission_sets, and answers null when there is
  // no default set.
  if (identifier == "default") return default_set ? &*default_set : nullptr;
  return find_in(permission_sets, identifier);
}

const Manifest* PermissionCatalogue::find_manifest(std::string_view key) const {
  return find_in(manifests, key);
}

PermissionCatalogue derive_permission_catalogue(std::span<const ManifestSource> sources) {
  PermissionCatalogue catalogue;
  for (const ManifestSource& source : sources) {
    Manifest manifest;
    // Every derived manifest gets a default set, even one with no members.
    manifest.default_set = PermissionSet{"default", "", {source.default_set.begin(), source.default_set.end()}};
    for (std::string_view command : source.commands) {
      Permission allow;
      allow.identifier = allow_permission_identifier(command);
      allow.allowed_commands = {std::string(command)};
      Permission deny;
      deny.identifier = deny_permission_identifier(command);
      deny.denied_commands = {std::string(command)};
      // emplace keeps the first entry, so a repeated command adds nothing.
      manifest.permissions.emplace(allow.identifier, std::move(allow));
      manifest.permissions.emplace(deny.identifier, std::move(deny));
    }
    // A later source whose key already exists is dropped the same way.
    catalogue.manifests.emplace(std::string(source.key), std::move(manifest));
  }
  return catalogue;
}

}  // namespace tessel::shell
