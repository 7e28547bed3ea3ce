#include "main/setup_app.h"

#include <memory>
#include <string>
#include <vector>

#include "main/startup_task.h"
#include "shell/runtime/async_runtime.h"
#include "shell/plugins/facility_plugins.h"

namespace tessel::app {

Status<> setup_app(shell::Application& app) {
  // Start at login is rewritten at every start; the program never reads the two arguments.
  auto autostart = std::make_shared<shell::AutostartPlugin>(app.context().package.package_name,
                                                            std::vector<std::string>{"--flag1", "--flag2"});
  if (app.plugin(autostart)) {
    if (const shell::AutostartFacility* facility = autostart->facility()) (void)facility->enable();
  }
  // Detached: nobody waits for it, and the page may already be calling commands.
  shell::global_async_runtime().spawn([] { app::startup_task(); });
  return ok_unit;
}

}  // namespace tessel::app
