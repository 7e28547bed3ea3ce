/*
 * These tests check context_creation_thread, which hands back the generated application context.
 * If generating the context throws anything, the function writes one line to standard error and
 * exits the process with status 101. Each failing case runs in a child process whose output goes
 * to a file, so the exit does not end the test runner.
 */
#include "main/context_creation_thread.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "child_process.h"
#include "temp_dir.h"

namespace tessel::app {
namespace {

using namespace std::chrono_literals;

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
  // Line feeds in the message become spaces, so "two\nlines" gives "two lines". std::bad_alloc
  // shows its what() text, and a thrown non-exception becomes "unknown error".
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
    // The test waits up to 30 s. An empty optional would mean the child had not exited in that
    // time.
    EXPECT_EQ(child.wait(30s), std::optional<int>(101));
    EXPECT_EQ(test::read_file(dir / "output.txt"), c.line);
  }
}

}  // namespace
}  // namespace tessel::app
