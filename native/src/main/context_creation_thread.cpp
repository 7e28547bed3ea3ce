#include "main/context_creation_thread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace tessel {
namespace {

struct ThreadJob {
  const char* name;
  std::function<void()> job;
  bool finished = false;
};

void* thread_main(void* data) {
  auto* job = static_cast<ThreadJob*>(data);
  pthread_setname_np(pthread_self(), job->name);
  try {
    job->job();
    job->finished = true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "thread '%s' failed: %s\n", job->name, e.what());
  } catch (...) {
    std::fprintf(stderr, "thread '%s' failed\n", job->name);
  }
  return nullptr;
}

}  // namespace

Status<> run_on_thread_with_stack(const char* name, std::size_t stack_bytes, std::function<void()> job,
                                  bool& finished) {
  ThreadJob work{name, std::move(job)};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int error = pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  if (error == 0) error = pthread_create(&thread, &attr, thread_main, &work);
  pthread_attr_destroy(&attr);
  if (error != 0) return fail(std::string(std::strerror(error)));
  pthread_join(thread, nullptr);
  finished = work.finished;
  return ok_unit;
}

shell::AppContext context_creation_thread() {
  std::optional<shell::AppContext> context;
  bool finished = false;
  // Thread names are limited to 15 characters.
  Status<> started = run_on_thread_with_stack(
      "ctx_creation", kContextThreadStack, [&context] { context = shell::generate_context(); }, finished);
  if (!started) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", started.error().c_str());
    std::fflush(stderr);
    std::abort();
  }
  if (!finished || !context) {
    std::fprintf(stderr, "the generated configuration failed during its creation\n");
    std::fflush(stderr);
    std::exit(101);
  }
  return std::move(*context);
}

}  // namespace tessel
