/*
 * Runs one ThreadJob on the current thread, naming the thread first, and records in work.end
 * whether the job finished or what it threw.
 */
#include "platform/thread_job.h"

#include <exception>

namespace tessel::platform {

void run_thread_job(ThreadJob& work) {
  if (work.name) name_current_thread(work.name);
  try {
    work.job();
    work.end.finished = true;
  } catch (const std::exception& e) {
    work.end.failure = e.what();
  } catch (...) {
    work.end.failure = "unknown error";
  }
}

}  // namespace tessel::platform
