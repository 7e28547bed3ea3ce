// Which plug-in commands a page may call, resolved from permission sets into per-command grants.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/acl/permission_catalogue.h"

namespace tessel::shell {

// Local: a page the shell serves from the embedded files under the app's own origin.
// Remote: a page whose address matches `remote_url_pattern` (a glob).
struct CallContext {
  enum class Kind { local, remote };
  Kind kind = Kind::local;
  std::string remote_url_pattern;
  bool operator==(const CallContext&) const = default;
};

struct CommandGrant {
  CallContext context;
  std::vector<std::string> window_patterns;   // globs over window labels
  std::vector<std::string> webview_patterns;  // globs over web-view labels
  std::optional<std::uint64_t> scope_key;     // into PageCapability::command_scopes
  bool operator==(const CommandGrant&) const = default;
};

struct ResolvedScope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

// Keys are "plugin:" + plug-in name + "|" + command.
struct PageCapability {
  ByteOrderedMap<std::vector<CommandGrant>> allowed_commands;
  ByteOrderedMap<std::vector<CommandGrant>> denied_commands;
  std::map<std::uint64_t, ResolvedScope> command_scopes;
  ByteOrderedMap<ResolvedScope> global_scopes;  // by plug-in name
};

// A capability as written: where it holds and the permissions or sets it names, each qualified by
// its manifest key ("core:default", "store:allow-get").
struct CapabilitySource {
  CallContext context;
  std::vector<std::string_view> windows;
  std::vector<std::string_view> webviews;
  std::vector<std::string_view> permissions;
};

// The plug-in a manifest governs: its key without the "core:" prefix.
std::string plugin_name_of(std::string_view manifest_key);

// "plugin:" + plug-in + "|" + command.
std::string command_key(std::string_view plugin, std::string_view command);

// Expands every named set through the catalogue and enters one grant per command. A name the
// catalogue does not hold is a fault of the compiled-in source and fails with its text.
Result<PageCapability> resolve_capability(const PermissionCatalogue& catalogue, const CapabilitySource& source);

// resolve_capability(catalogue, source) for the program's compiled-in source, which always
// resolves; a source that does not is logged and grants nothing.
PageCapability resolve_page_capability(const PermissionCatalogue& catalogue, const CapabilitySource& source);

}  // namespace tessel::shell
