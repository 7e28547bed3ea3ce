// Assembles the application and hands the main thread to its event loop.
#pragma once

#include <memory>

#include "common/result.h"
#include "shell/app/application.h"

namespace tessel::app {

// The application with the program's plug-ins, setup hook and command handler, not yet running;
// the error text of the shell's build otherwise.
Result<std::unique_ptr<shell::Application>> build_app();

// Returns only when the process ends.
[[noreturn]] void run_app();

}  // namespace tessel::app
