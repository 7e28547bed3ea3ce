// Threads of the program's own: started with a stack size of the caller's choosing, and named so
// that their CPU time can be told apart.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "common/result.h"

namespace tessel::platform {

inline constexpr std::size_t kMiB = 1024 * 1024;

// How a joined thread's job ended.
struct ThreadEnd {
  bool finished = false;  // the job ran to its end
  std::string failure;    // what it threw, when it did not
};

// Runs `job` on a new thread named `name` (at most 15 characters) with a stack of `stack_bytes`
// and waits for it. Fails with the reason when the thread cannot be started.
Result<ThreadEnd> run_on_thread_with_stack(const char* name, std::size_t stack_bytes, std::function<void()> job);

// Starts `job` on a detached, unnamed thread with a stack of exactly `stack_bytes` (a multiple of
// the page size), for a thread that runs until the process ends: its stack is never given back.
// Fails with the reason when the thread cannot be started. The job must not throw.
Status<> spawn_thread_with_stack(std::size_t stack_bytes, std::function<void()> job);

// Names the calling thread `name` (at most 15 characters) where the system keeps thread names;
// nothing happens where it does not.
void name_current_thread(const char* name);

}  // namespace tessel::platform
