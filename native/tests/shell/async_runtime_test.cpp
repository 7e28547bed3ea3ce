/*
 * Checks AsyncRuntime in five ways: its default worker count, that spawned tasks run at the same
 * time on worker threads other than the caller's, that its asio context drives timers, that
 * block_on runs its function on the calling thread, and that global_async_runtime always returns
 * the same instance.
 */
#include "shell/async_runtime.h"

#include <gtest/gtest.h>

#include <asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace tessel::shell {
namespace {

TEST(AsyncRuntime, DefaultsToOneWorkerPerProcessor) {
  AsyncRuntime runtime;
  // std::thread::hardware_concurrency may return 0, so the expected count never falls below one.
  EXPECT_EQ(runtime.worker_count(), std::max(1u, std::thread::hardware_concurrency()));
}

TEST(AsyncRuntime, SpawnedTasksRunInParallelOnWorkers) {
  AsyncRuntime runtime(2);
  std::promise<void> both_started;
  std::atomic<int> started{0};
  std::mutex mutex;
  std::set<std::thread::id> threads;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> done_a, done_b;
  auto task = [&](std::promise<void>& done) {
    {
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
    }
    // Both tasks block on the shared release future. started can reach 2 only if two workers are
    // running at once. With a single worker, the ten-second wait below would fail rather than
    // hang.
    if (++started == 2) both_started.set_value();
    released.wait();
    done.set_value();
  };
  runtime.spawn([&] { task(done_a); });
  runtime.spawn([&] { task(done_b); });
  ASSERT_EQ(both_started.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  release.set_value();
  done_a.get_future().wait();
  done_b.get_future().wait();
  EXPECT_EQ(threads.size(), 2u);
  // No task ran on the test's own thread.
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(AsyncRuntime, TimersFire) {
  AsyncRuntime runtime(1);
  asio::steady_timer timer(runtime.context(), std::chrono::milliseconds(5));
  std::promise<bool> fired;
  // An empty error code means the timer expired, rather than being cancelled or failing.
  timer.async_wait([&](const std::error_code& error) { fired.set_value(!error); });
  auto future = fired.get_future();
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(future.get());
}

TEST(AsyncRuntime, BlockOnRunsOnTheCallingThread) {
  AsyncRuntime runtime(1);
  EXPECT_EQ(runtime.block_on([] { return std::this_thread::get_id(); }), std::this_thread::get_id());
}

TEST(AsyncRuntime, GlobalRuntimeIsCreatedOnceAndShared) {
  EXPECT_EQ(&global_async_runtime(), &global_async_runtime());
}

}  // namespace
}  // namespace tessel::shell
