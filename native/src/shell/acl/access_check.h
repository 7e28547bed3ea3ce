// The access test: may this call, from this window, web view and origin, run this command?
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "shell/acl/page_capability.h"
#include "shell/bridge/app_origin.h"

namespace tessel::shell {

inline constexpr std::string_view kPluginPrefix = "plugin:";

// A "plugin:" name split at its "|": "plugin:window|title" is plug-in "window", command "title".
// The command ends at a second "|"; it is empty when there is no "|".
struct PluginCommandName {
  std::string_view plugin;
  std::string_view command;
};
std::optional<PluginCommandName> split_plugin_command(std::string_view name);

struct CallSite {
  std::string_view window_label;
  std::string_view webview_label;
  std::string_view origin;  // the calling page's origin; kAppOrigin is local, anything else remote
};

// Refused: nothing. Granted: the entries under `command_key` that match the call site.
// A key of the denial map is refused before any grant is looked at.
std::optional<std::vector<const CommandGrant*>> check_access(const PageCapability& capability,
                                                             std::string_view command_key,
                                                             const CallSite& site);

}  // namespace tessel::shell
