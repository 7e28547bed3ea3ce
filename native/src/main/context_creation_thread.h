// Builds the compiled-in configuration on a thread of its own with a large stack.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "common/result.h"
#include "shell/app_context.h"

namespace tessel {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

// Runs `job` on a new thread with a stack of `stack_bytes` and waits for it. Fails with the reason
// when the thread cannot be started. A job that throws ends its thread early; `finished` says
// whether it ran to its end.
Status<> run_on_thread_with_stack(const char* name, std::size_t stack_bytes, std::function<void()> job,
                                  bool& finished);

// Runs generate_context on `context_creation_thread`. Ends the process when the thread cannot be
// started (after "unable to create thread with 8MiB stack") or ends without a result (exit 101).
shell::AppContext context_creation_thread();

}  // namespace tessel
