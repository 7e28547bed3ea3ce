// A facility the shell carries for the program's lifetime (logging, settings store, start at login).
#pragma once

#include "common/result.h"

namespace tessel::shell {

class Application;

class Plugin {
 public:
  virtual ~Plugin() = default;
  // Runs once the application is built, in registration order; for a plug-in registered on a
  // running application, at once. A failure stops the application from being built.
  virtual Status<> setup(Application& app) {
    (void)app;
    return ok_unit;
  }
  // Runs after the event loop has ended, before the process exits.
  virtual void on_exit() {}
};

}  // namespace tessel::shell
