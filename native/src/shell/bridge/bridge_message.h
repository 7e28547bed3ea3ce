// What crosses the command bridge: the script injected into the page, the message it posts and
// the reply it turns back into a resolved or rejected promise.
#pragma once

#include <string>
#include <string_view>

#include "shell/bridge/command.h"

namespace tessel::shell {

// Name of the script message handler the injected script posts to, and of the script world in
// which alone that handler is visible.
inline constexpr std::string_view kBridgeHandlerName = "tessel_ipc";
inline constexpr std::string_view kBridgeWorldName = "tessel-bridge";

// Defines window.__TESSEL_IPC__.invoke(command, args = {}) for the page, in the page's world.
std::string_view bridge_page_script();
// Carries the page's calls to the message handler and the replies back, in the bridge's world.
std::string_view bridge_world_script();

// Reads {"cmd": NAME, "args": VALUE} into a call's name and arguments.
Result<CommandCall> parse_bridge_message(std::string_view message);

// {"ok": true, "value": V} or {"ok": false, "error": TEXT}; invalid UTF-8 in texts is replaced.
// A value written as text is passed on as it stands.
std::string bridge_reply_json(CommandReply reply);

}  // namespace tessel::shell
