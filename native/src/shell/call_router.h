// Sends each page call where it belongs and answers the calls nobody takes.
#pragma once

#include <string>
#include <string_view>

#include "shell/command.h"

namespace tessel::shell {

// "Command " + name + " not found".
std::string command_not_found(std::string_view name);

class CallRouter {
 public:
  explicit CallRouter(CommandHandler handler) : handler_(std::move(handler)) {}

  // Names starting with "plugin:" belong to the shell's plug-ins; every other name goes to the
  // program's command handler. Each call is answered exactly once.
  void route(Invoke invoke) const;

 private:
  void route_plugin_call(Invoke invoke) const;

  CommandHandler handler_;
};

}  // namespace tessel::shell
