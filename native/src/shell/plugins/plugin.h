// A plug-in of the shell: a facility it carries for the program's lifetime (logging, settings
// store, start at login, its own window and app queries), with the commands the page reaches as
// "plugin:NAME|COMMAND".
#pragma once

#include <string_view>

#include "common/result.h"
#include "shell/bridge/command.h"

namespace tessel::shell {

class Application;

class Plugin {
 public:
  virtual ~Plugin() = default;

  virtual std::string_view name() const = 0;

  // Runs once the application is built, in registration order; for a plug-in registered on a
  // running application, at once. A failure stops the application from being built.
  virtual Status<> setup(Application& app) {
    (void)app;
    return ok_unit;
  }

  // When the plug-in knows `command` it takes the call: it moves `reply` out and answers through
  // it, now or later, and returns true. Otherwise it returns false and leaves `reply` alone.
  // Called on the thread that routes page calls (the shell's main thread).
  virtual bool handle(std::string_view command, const CommandCall& call, Responder& reply) {
    (void)command;
    (void)call;
    (void)reply;
    return false;
  }

  // Runs after the event loop has ended, before the process exits.
  virtual void on_exit() {}
};

}  // namespace tessel::shell
