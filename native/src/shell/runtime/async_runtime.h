// Multi-thread run times: an executor with one worker per logical processor, timers included.
#pragma once

#include <functional>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

namespace tessel::shell {

class AsyncRuntime {
 public:
  // threads == 0 means one worker per logical processor.
  explicit AsyncRuntime(unsigned threads = 0);
  ~AsyncRuntime();  // stops the workers and joins them
  AsyncRuntime(const AsyncRuntime&) = delete;
  AsyncRuntime& operator=(const AsyncRuntime&) = delete;

  asio::io_context& context() { return context_; }
  asio::io_context::executor_type executor() { return context_.get_executor(); }
  unsigned worker_count() const { return static_cast<unsigned>(workers_.size()); }

  // Runs task on one of the workers without waiting for it.
  template <class F>
  void spawn(F&& task) {
    asio::post(context_, std::forward<F>(task));
  }

  // Runs task on the calling thread and returns its result; the workers stay available for
  // whatever the task spawns.
  template <class F>
  auto block_on(F&& task) {
    return std::forward<F>(task)();
  }

 private:
  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::vector<std::thread> workers_;
};

// The shell's shared run time, created on first use and kept until the process ends.
AsyncRuntime& global_async_runtime();

}  // namespace tessel::shell
