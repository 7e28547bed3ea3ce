// Builds the compiled-in configuration on a thread of its own with a large stack.
#pragma once

#include <cstddef>
#include <functional>

#include "config/generate_context.h"
#include "platform/thread.h"

namespace tessel::app {

inline constexpr std::size_t kContextThreadStack = 8 * platform::kMiB;

// Runs `generate` (generate_context) on `context_creation_thread` and hands back its result. Ends
// the process when the thread cannot be started (after "unable to create thread with 8MiB stack")
// or ends without a result (one line on standard error, exit 101).
shell::AppContext context_creation_thread(const std::function<shell::AppContext()>& generate = config::generate_context);

}  // namespace tessel::app
