/*
 * Tests AsyncRuntime: that its workers run spawned tasks side by side and off the calling thread,
 * that its asio context drives timers, that block_on can wait on work spawned from its task even
 * with a single worker, and that global_async_runtime hands every thread one shared instance.
 */
#include "shell/runtime/async_runtime.h"

#include <gtest/gtest.h>

#include <asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace tessel::shell {
namespace {

// As many tasks as there are processors run at once: each waits until all have started.
TEST(AsyncRuntime, ByDefaultRunsOneTaskPerProcessorAtOnce) {
  // hardware_concurrency may report 0 when unknown, so at least one task is used.
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  std::mutex mutex;
  std::condition_variable changed;
  unsigned started = 0, met = 0, finished = 0;
  {
    // The runtime lives only in this block, so it is destroyed after every task has finished and
    // before met is checked.
    AsyncRuntime runtime;
    for (unsigned i = 0; i < processors; ++i) {
      runtime.spawn([&] {
        std::unique_lock lock(mutex);
        ++started;
        changed.notify_all();
        // wait_for releases the mutex while waiting, so the other tasks can start. A task counts
        // as met only if all of them had started within 10 seconds, which needs that many workers
        // at once; with fewer, the waiting tasks time out and met falls short.
        if (changed.wait_for(lock, std::chrono::seconds(10), [&] { return started == processors; })) ++met;
        ++finished;
        changed.notify_all();
      });
    }
    std::unique_lock lock(mutex);
    // Waits until every task has counted itself, so none still touches these locals when the block
    // ends.
    changed.wait(lock, [&] { return finished == processors; });
  }
  EXPECT_EQ(met, processors);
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
    // Each task blocks on released after starting, so both_started is set only when two tasks run
    // at once.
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
  // Two distinct ids, neither the test thread's, show the tasks ran on two separate workers.
  EXPECT_EQ(threads.size(), 2u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(AsyncRuntime, TimersFire) {
  AsyncRuntime runtime(1);
  asio::steady_timer timer(runtime.context(), std::chrono::milliseconds(5));
  std::promise<bool> fired;
  // asio passes an error code that is set when the wait is cancelled, so fired holds true only for
  // a plain expiry.
  timer.async_wait([&](const std::error_code& error) { fired.set_value(!error); });
  auto future = fired.get_future();
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(future.get());
}

// A task run by block_on may wait for work it spawns, even with a single worker.
TEST(AsyncRuntime, BlockOnLeavesTheWorkersToWhatTheTaskSpawns) {
  AsyncRuntime runtime(1);
  // The task blocks on a value only the spawned task sets; if block_on occupied the single worker,
  // the spawned task could never run and get() would hang.
  const int answer = runtime.block_on([&] {
    std::promise<int> spawned;
    runtime.spawn([&] { spawned.set_value(42); });
    return spawned.get_future().get();
  });
  EXPECT_EQ(answer, 42);
}

// The settings stores and the pools share one run time: what any thread spawns on it runs.
TEST(AsyncRuntime, TheSharedRunTimeRunsWhatAnyThreadSpawns) {
  std::promise<std::thread::id> ran;
  // The spawning thread is joined right after spawning, so the task runs without its caller alive.
  std::thread caller([&] { global_async_runtime().spawn([&] { ran.set_value(std::this_thread::get_id()); }); });
  caller.join();
  auto future = ran.get_future();
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // The task ran on a runtime worker, not on the test thread.
  EXPECT_NE(future.get(), std::this_thread::get_id());
  EXPECT_EQ(&global_async_runtime(), &global_async_runtime());
}

}  // namespace
}  // namespace tessel::shell
