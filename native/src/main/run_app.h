// Assembles the application and hands the main thread to its event loop.
#pragma once

namespace tessel::app {

// Returns only when the process ends.
[[noreturn]] void run_app();

}  // namespace tessel::app
