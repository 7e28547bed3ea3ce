/*
 * Decides whether a call may run a command by matching the call site against the grants a page
 * capability holds. check_access refuses any key found in the denial map. Otherwise it keeps each
 * allowed grant whose context fits the origin and whose web-view or window globs match the labels.
 * split_plugin_command takes apart names written in the command-key form.
 */
#include "shell/acl/access_check.h"

#include <algorithm>

#include "shell/acl/glob.h"

namespace tessel::shell {

namespace {

bool context_matches(const CallContext& context, std::string_view origin) {
  bool local = origin == kAppOrigin;
  // A local grant fits only the app origin; a remote grant never fits the app origin and otherwise
  // needs its URL glob to match.
  if (context.kind == CallContext::Kind::local) return local;
  return !local && glob_matches(context.remote_url_pattern, origin);
}

bool any_matches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return glob_matches(pattern, label); });
}

}  // namespace

std::optional<PluginCommandName> split_plugin_command(std::string_view name) {
  if (!name.starts_with(kPluginPrefix)) return std::nullopt;
  name.remove_prefix(kPluginPrefix.size());
  auto bar = name.find('|');
  if (bar == std::string_view::npos) return PluginCommandName{name, {}};
  std::string_view command = name.substr(bar + 1);
  // "plugin:window|title|x" gives plug-in "window" and command "title"; "plugin:window" gives an
  // empty command.
  return PluginCommandName{name.substr(0, bar), command.substr(0, command.find('|'))};
}

std::optional<std::vector<const CommandGrant*>> check_access(const PageCapability& capability,
                                                             std::string_view command_key,
                                                             const CallSite& site) {
  if (capability.denied_commands.contains(command_key)) return std::nullopt;
  auto entries = capability.allowed_commands.find(command_key);
  if (entries == capability.allowed_commands.end()) return std::nullopt;
  std::vector<const CommandGrant*> kept;
  for (const CommandGrant& grant : entries->second) {
    if (!context_matches(grant.context, site.origin)) continue;
    // Either label matching is enough, and a grant whose two pattern lists are both empty matches
    // nothing.
    if (any_matches(grant.webview_patterns, site.webview_label) ||
        any_matches(grant.window_patterns, site.window_label)) {
      kept.push_back(&grant);
    }
  }
  // Returns nothing rather than an empty list, so an engaged result always holds at least one
  // grant.
  if (kept.empty()) return std::nullopt;
  return kept;
}

}  // namespace tessel::shell
