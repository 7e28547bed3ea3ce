// What a thread of run_on_thread_with_stack runs, the same under every back end.
#pragma once

#include <functional>

#include "platform/thread.h"

namespace tessel::platform {

struct ThreadJob {
  const char* name = nullptr;
  std::function<void()> job;
  ThreadEnd end;
};

// Names the calling thread, runs the job and records how it ended (what it threw, if it did).
void run_thread_job(ThreadJob& work);

}  // namespace tessel::platform
