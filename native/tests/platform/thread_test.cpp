/*
 * Tests the thread helpers. run_on_thread_with_stack starts a named thread with the given stack,
 * waits for the job and reports whether it finished or the exception text that stopped it.
 * spawn_thread_with_stack starts a thread and returns without waiting, and name_current_thread
 * names the caller. current_stack_size and current_thread_name ask the operating system directly,
 * so the checks do not depend on the code under test.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace tessel::platform {
namespace {

// What the system reports of the calling thread: its stack's size and its name.
std::size_t current_stack_size() {
#ifdef _WIN32
  // The stack size is the span between the thread's low and high stack limits.
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return high - low;
#else
  std::size_t stack = 0;
  pthread_attr_t attr;
  // pthread_getattr_np fills attr for the running thread, and attr has to be destroyed afterwards.
  pthread_getattr_np(pthread_self(), &attr);
  pthread_attr_getstacksize(&attr, &stack);
  pthread_attr_destroy(&attr);
  return stack;
#endif
}

std::string current_thread_name() {
#ifdef _WIN32
  // Not in MinGW-w64's headers.
  using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  // Looked up at run time, so when the function cannot be found the name reads as empty.
  const auto get_description = reinterpret_cast<GetDescription>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  wchar_t* description = nullptr;
  std::string name;
  if (get_description && SUCCEEDED(get_description(GetCurrentThread(), &description))) {
    // Each wide character is cast straight to char, which is correct only for ASCII names such as
    // the ones these tests set.
    for (const wchar_t* c = description; *c; ++c) name += static_cast<char>(*c);  // ASCII names only
    LocalFree(description);
  }
  return name;
#else
  // 16 bytes is the Linux limit for a thread name, terminator included.
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
#endif
}

constexpr std::size_t kStack = 8 * kMiB;

TEST(RunOnThreadWithStack, RunsTheJobOnAThreadWithTheRequestedStack) {
  std::size_t stack = 0;
  std::thread::id job_thread;
  auto end = run_on_thread_with_stack("test_job", kStack, [&] {
    stack = current_stack_size();
    job_thread = std::this_thread::get_id();
  });
  ASSERT_TRUE(end.ok()) << end.error();
  EXPECT_TRUE(end->finished);
  // Uses at least rather than equality, because this check allows the system to round the stack
  // up.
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
  // Both helpers report an error instead of starting a thread.
  EXPECT_FALSE(spawn_thread_with_stack(1, [] {}).ok());
}

TEST(SpawnThreadWithStack, RunsTheJobOnAThreadWithExactlyThatStack) {
  std::size_t stack = 0;
  std::thread::id job_thread;
  std::mutex mutex;
  std::condition_variable done_changed;
  bool done = false;
  // spawn does not join the thread, so the job records its results under the mutex and signals
  // done, and the test waits for that before reading them.
  ASSERT_TRUE(spawn_thread_with_stack(2 * kMiB, [&] {
    std::lock_guard lock(mutex);
    stack = current_stack_size();
    job_thread = std::this_thread::get_id();
    done = true;
    done_changed.notify_one();
  }).ok());
  std::unique_lock lock(mutex);
  done_changed.wait(lock, [&] { return done; });
  // Unlike the run_on_thread check, this one requires the exact size.
  EXPECT_EQ(stack, 2 * kMiB);
  EXPECT_TRUE(job_thread != std::this_thread::get_id());
}

TEST(NameCurrentThread, TheSystemKeepsTheNameTheThreadGaveItself) {
  std::string name;
  // The thread names itself and reads the name back before it exits, and the test checks the
  // result only after join.
  std::thread([&] {
    name_current_thread("named-by-test");
    name = current_thread_name();
  }).join();
  EXPECT_EQ(name, "named-by-test");
}

TEST(RunOnThreadWithStack, NamesTheThreadItStarts) {
  std::string name;
  auto end = run_on_thread_with_stack("stack_job", kStack, [&] { name = current_thread_name(); });
  ASSERT_TRUE(end.ok()) << end.error();
  EXPECT_EQ(name, "stack_job");
}

}  // namespace
}  // namespace tessel::platform
