#include "main/context_creation_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <new>
#include <stdexcept>
#include <thread>

#include "child_process.h"
#include "temp_dir.h"

namespace tessel::app {
namespace {

using namespace std::chrono_literals;

TEST(RunOnThreadWithStack, RunsTheJobOnAThreadWithTheRequestedStack) {
  std::size_t stack = 0;
  std::thread::id job_thread;
  auto end = run_on_thread_with_stack("test_job", kContextThreadStack, [&] {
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
  auto end = run_on_thread_with_stack("test_job", kContextThreadStack, [] { throw std::runtime_error("no context"); });
  ASSERT_TRUE(end.ok());
  EXPECT_FALSE(end->finished);
  EXPECT_EQ(end->failure, "no context");
}

TEST(RunOnThreadWithStack, ReportsAThreadThatCannotStart) {
  // A stack below the system minimum cannot be set.
  EXPECT_FALSE(run_on_thread_with_stack("test_job", 1, [] {}).ok());
  EXPECT_FALSE(spawn_thread_with_stack(1, [] {}).ok());
}

TEST(ContextCreationThread, HandsBackTheContext) {
  EXPECT_EQ(context_creation_thread().config.identifier, "com.tessel.dev");
}

// A configuration that fails while it is made: exactly one line on standard error, then 101.
TEST(ContextCreationThread, AFailedCreationWritesOneLineAndExits101) {
  struct Case {
    const char* name;
    shell::AppContext (*generate)();
    const char* line;
  };
  const Case cases[] = {
      {"throws", []() -> shell::AppContext { throw std::runtime_error("two\nlines"); },
       "the generated configuration failed during its creation: two lines\n"},
      {"runs out of memory", []() -> shell::AppContext { throw std::bad_alloc(); },
       "the generated configuration failed during its creation: std::bad_alloc\n"},
      {"throws a non-exception", []() -> shell::AppContext { throw 42; },
       "the generated configuration failed during its creation: unknown error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::ChildProcess child([&] { context_creation_thread(c.generate); }, {}, dir / "output.txt");
    EXPECT_EQ(child.wait(30s), std::optional<int>(101));
    EXPECT_EQ(test::read_file(dir / "output.txt"), c.line);
  }
}

}  // namespace
}  // namespace tessel::app
