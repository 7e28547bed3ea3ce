// The permissions under which each plug-in's commands can be allowed or denied, and the sets that
// group them: one manifest per plug-in key, compiled in and never changed after start-up.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessel::shell {

struct Permission {
  std::string identifier;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::string> description;
  std::optional<std::vector<nlohmann::json>> allowed_scope;
  std::optional<std::vector<nlohmann::json>> denied_scope;
  std::optional<std::vector<std::string>> platforms;  // absent: every platform
  std::optional<std::uint64_t> version;
};

// Members are permission identifiers of the same manifest ("allow-listen") or qualified names of
// another manifest's set ("core:app:default"), in the set's own order.
struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

// Maps sort by the bytes of their keys.
template <class V>
using ByteOrderedMap = std::map<std::string, V, std::less<>>;

struct Manifest {
  std::optional<PermissionSet> default_set;
  std::optional<nlohmann::json> global_scope_schema;
  ByteOrderedMap<Permission> permissions;
  ByteOrderedMap<PermissionSet> permission_sets;  // further sets besides the default one

  const Permission* find_permission(std::string_view identifier) const;
  // "default" answers the default set.
  const PermissionSet* find_set(std::string_view identifier) const;
};

struct PermissionCatalogue {
  ByteOrderedMap<Manifest> manifests;

  const Manifest* find_manifest(std::string_view key) const;
};

// The key under which a manifest would put the program's own commands under the access test.
inline constexpr std::string_view kAppAclManifestKey = "__app-acl__";

// The compact form a manifest is written in: its commands, and its default set's members.
struct ManifestSource {
  std::string_view key;
  std::vector<std::string_view> commands;
  std::vector<std::string_view> default_set;
};

// "allow-" / "deny-" followed by the command with each underscore turned into a hyphen.
std::string allow_permission_identifier(std::string_view command);
std::string deny_permission_identifier(std::string_view command);

// Each command gives its allow and its deny permission; every optional field stays absent.
PermissionCatalogue derive_permission_catalogue(std::span<const ManifestSource> sources);

}  // namespace tessel::shell
