// A plug-in of the shell: a named group of commands that the page reaches as "plugin:NAME|COMMAND".
#pragma once

#include <string_view>

#include "shell/command.h"

namespace tessel::shell {

class Plugin {
 public:
  virtual ~Plugin() = default;

  virtual std::string_view name() const = 0;

  // When the plug-in knows `command` it takes the call: it moves `reply` out and answers through
  // it, now or later, and returns true. Otherwise it returns false and leaves `reply` alone.
  // Called on the thread that routes page calls (the shell's main thread).
  virtual bool handle(std::string_view command, const CommandCall& call, Responder& reply) = 0;
};

}  // namespace tessel::shell
