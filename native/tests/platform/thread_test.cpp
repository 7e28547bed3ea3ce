#include "platform/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <thread>

namespace tessel::platform {
namespace {

constexpr std::size_t kStack = 8 * kMiB;

TEST(RunOnThreadWithStack, RunsTheJobOnAThreadWithTheRequestedStack) {
  std::size_t stack = 0;
  std::thread::id job_thread;
  auto end = run_on_thread_with_stack("test_job", kStack, [&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    job_thread = std::this_thread::get_id();
  });
  ASSERT_TRUE(end.ok()) << end.error();
  EXPECT_TRUE(end->finished);
  EXPECT_GE(stack, std::size_t{8 * 1024 * 1024});
  EXPECT_TRUE(job_thread != std::this_thread::get_id());
}

TEST(RunOnThreadWithStack, AJobThatThrowsEndsWithoutFinishingAndSaysWhy) {
  auto end = run_on_thread_with_stack("test_job", kStack, [] { throw std::runtime_error("no context"); });
  ASSERT_TRUE(end.ok());
  EXPECT_FALSE(end->finished);
  EXPECT_EQ(end->failure, "no context");
}

TEST(RunOnThreadWithStack, ReportsAThreadThatCannotStart) {
  // A stack below the system minimum cannot be set.
  EXPECT_FALSE(run_on_thread_with_stack("test_job", 1, [] {}).ok());
  EXPECT_FALSE(spawn_thread_with_stack(1, [] {}).ok());
}

TEST(NameCurrentThread, TheSystemKeepsTheNameTheThreadGaveItself) {
  char name[16] = {};
  std::thread([&] {
    name_current_thread("named-by-test");
    pthread_getname_np(pthread_self(), name, sizeof name);
  }).join();
  EXPECT_STREQ(name, "named-by-test");
}

TEST(RunOnThreadWithStack, NamesTheThreadItStarts) {
  char name[16] = {};
  auto end = run_on_thread_with_stack("stack_job", kStack, [&] { pthread_getname_np(pthread_self(), name, sizeof name); });
  ASSERT_TRUE(end.ok()) << end.error();
  EXPECT_STREQ(name, "stack_job");
}

}  // namespace
}  // namespace tessel::platform
