// Starting the program when the user logs in.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace tessel::platform {

// What starts at login: the program with its arguments, registered under the application's name.
struct AutostartLauncher {
  std::string app_name;
  std::filesystem::path program;
  std::vector<std::string> args;
};

// The full path of the running executable.
Result<std::filesystem::path> current_executable_path();

// Registers the launcher to start at login, replacing what was registered before.
Status<> enable_autostart(const AutostartLauncher& launcher);
// Removes the registration; nothing registered is not an error.
Status<> disable_autostart(const AutostartLauncher& launcher);
// Whether the launcher is registered and not switched off by the user.
Result<bool> autostart_enabled(const AutostartLauncher& launcher);

}  // namespace tessel::platform
