#include "main/context_creation_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <thread>

namespace tessel {
namespace {

TEST(RunOnThreadWithStack, RunsTheJobOnAThreadWithTheRequestedStack) {
  std::size_t stack = 0;
  std::thread::id job_thread;
  bool finished = false;
  Status<> started = run_on_thread_with_stack(
      "test_job", kContextThreadStack,
      [&] {
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
        job_thread = std::this_thread::get_id();
      },
      finished);
  ASSERT_TRUE(started.ok()) << started.error();
  EXPECT_TRUE(finished);
  EXPECT_GE(stack, std::size_t{8 * 1024 * 1024});
  EXPECT_TRUE(job_thread != std::this_thread::get_id());
}

TEST(RunOnThreadWithStack, AJobThatThrowsEndsWithoutFinishing) {
  bool finished = true;
  Status<> started = run_on_thread_with_stack("test_job", kContextThreadStack,
                                              [] { throw std::runtime_error("no context"); }, finished);
  ASSERT_TRUE(started.ok());
  EXPECT_FALSE(finished);
}

TEST(RunOnThreadWithStack, ReportsAThreadThatCannotStart) {
  bool finished = false;
  // A stack below the system minimum cannot be set.
  Status<> started = run_on_thread_with_stack("test_job", 1, [] {}, finished);
  EXPECT_FALSE(started.ok());
}

TEST(ContextCreationThread, HandsBackTheContext) {
  EXPECT_EQ(context_creation_thread().config.identifier, "com.tessel.dev");
}

}  // namespace
}  // namespace tessel
