#include "shell/runtime/async_runtime.h"

namespace tessel::shell {

AsyncRuntime::AsyncRuntime(unsigned threads) : work_(asio::make_work_guard(context_)) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  workers_.reserve(threads);
  try {
    for (unsigned i = 0; i < threads; ++i) {
      workers_.emplace_back([this] { context_.run(); });
    }
  } catch (...) {
    // A worker that cannot start must not leave the others running unjoined.
    context_.stop();
    for (auto& worker : workers_) worker.join();
    throw;
  }
}

AsyncRuntime::~AsyncRuntime() {
  work_.reset();
  context_.stop();
  for (auto& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
}

AsyncRuntime& global_async_runtime() {
  // Never destroyed: tasks may still run while the process exits.
  static AsyncRuntime* runtime = new AsyncRuntime();
  return *runtime;
}

}  // namespace tessel::shell
