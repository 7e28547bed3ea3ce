/*
 * Starts pthreads with a chosen stack size, either joined while the caller waits or detached for
 * the life of the process. The joined path passes a ThreadJob on the caller's stack to run_job.
 * That works only because pthread_join keeps the caller waiting until the thread has returned, so
 * the ThreadJob outlives it. The detached path builds its own attributes around an mmap'd stack.
 * It hands the new thread a heap std::function that the thread deletes when the job returns; if no
 * thread starts, the caller deletes it instead.
 */
#include "platform/thread.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/thread_job.h"

namespace tessel::platform {
namespace {

// Body for the joined path: data is the caller's ThreadJob, whose end field the caller reads after
// the join.
void* run_job(void* data) {
  run_thread_job(*static_cast<ThreadJob*>(data));
  return nullptr;
}

// Takes ownership of the std::function that spawn_thread_with_stack allocated, so it is freed once
// the job returns.
void* run_detached_job(void* data) {
  std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(data));
  (*job)();
  return nullptr;
}

// Sets only the stack size; pthread_attr_setstacksize rejects sizes below PTHREAD_STACK_MIN, and
// that error comes back as strerror text with no thread created.
Status<> start(pthread_t& thread, std::size_t stack_bytes, void* (*body)(void*), void* data) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int error = pthread_attr_setstacksize(&attr, stack_bytes);
  if (error == 0) error = pthread_create(&thread, &attr, body, data);
  pthread_attr_destroy(&attr);
  if (error != 0) return fail(std::string(std::strerror(error)));
  return ok_unit;
}

}  // namespace

Result<ThreadEnd> run_on_thread_with_stack(const char* name, std::size_t stack_bytes, std::function<void()> job) {
  ThreadJob work{name, std::move(job), {}};
  pthread_t thread;
  // work is passed by address, so the join below must always follow a successful start.
  if (Status<> started = start(thread, stack_bytes, run_job, &work); !started) return fail(started.error());
  pthread_join(thread, nullptr);
  return std::move(work.end);
}

Status<> spawn_thread_with_stack(std::size_t stack_bytes, std::function<void()> job) {
  // A stack of its own, so that the thread gets exactly this size rather than a larger stack
  // the C library kept from a thread that has ended. A guard page below it catches an overflow.
  const std::size_t guard = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Checked before anything is mapped: pthread_attr_setstack needs at least PTHREAD_STACK_MIN
  // bytes, and whole pages keep the guard and the stack on page bounds. With 4096-byte pages, 1
  // MiB (256 pages) passes, while 1000000 bytes fails with EINVAL.
  if (stack_bytes < static_cast<std::size_t>(PTHREAD_STACK_MIN) || stack_bytes % guard != 0) return fail(std::string(std::strerror(EINVAL)));
  // One mapping of guard + stack_bytes: the lowest page becomes the guard, and the rest is handed
  // to pthread as the stack.
  void* memory = mmap(nullptr, guard + stack_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (memory == MAP_FAILED) return fail(std::string(std::strerror(errno)));
  mprotect(memory, guard, PROT_NONE);

  // On the heap so it outlives this call; run_detached_job deletes it, or the failure branch below
  // does when no thread started.
  auto* owned = new std::function<void()>(std::move(job));
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // The stack begins just past the guard page.
  int error = pthread_attr_setstack(&attr, static_cast<char*>(memory) + guard, stack_bytes);
  if (error == 0) error = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  if (error == 0) error = pthread_create(&thread, &attr, run_detached_job, owned);
  pthread_attr_destroy(&attr);
  if (error != 0) {
    delete owned;
    // The mapping is given back only here; a started thread keeps it until the process ends.
    munmap(memory, guard + stack_bytes);
    return fail(std::string(std::strerror(error)));
  }
  return ok_unit;
}

// On Linux, pthread_setname_np fails for names over 15 characters; the result is ignored, so such
// a name leaves the thread unnamed.
void name_current_thread(const char* name) { pthread_setname_np(pthread_self(), name); }

}  // namespace tessel::platform
