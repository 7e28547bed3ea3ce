#include "shell/call_router.h"

namespace tessel::shell {

std::string command_not_found(std::string_view name) { return "Command " + std::string(name) + " not found"; }

void CallRouter::route(Invoke invoke) const {
  if (invoke.call.name.starts_with("plugin:")) {
    route_plugin_call(std::move(invoke));
    return;
  }
  if (handler_ && handler_(invoke)) return;
  invoke.reply(fail(command_not_found(invoke.call.name)));
}

void CallRouter::route_plugin_call(Invoke invoke) const {
  // No plug-in offers page commands yet; the access test and plug-in dispatch go here.
  invoke.reply(fail(command_not_found(invoke.call.name)));
}

}  // namespace tessel::shell
