/*
 * Starts Win32 threads with a reserved stack of a chosen size, either waited on or left running
 * detached, and names the calling thread. Both starters go through start, which checks the size
 * and calls CreateThread. run_on_thread_with_stack blocks until the thread exits, then hands back
 * what the job left in its ThreadJob. spawn_thread_with_stack moves the job to the heap, and the
 * thread frees it when the job returns. Failures come back as text built from the system's error
 * message.
 */
#include "platform/thread.h"

#ifdef _WIN32

#include <windows.h>

#include <exception>
#include <memory>
#include <string>

#include "platform/thread_job.h"
#include "platform/win32/registry.h"

namespace tessel::platform {
namespace {

// Below the allocation granularity no stack is reserved on its own.
constexpr std::size_t kMinimumStack = 64 * 1024;

// Entry for the waited-on case; data points at the caller's ThreadJob, which lives in the caller's
// frame and stays valid only because the caller waits for this thread to end.
DWORD WINAPI run_job(void* data) {
  run_thread_job(*static_cast<ThreadJob*>(data));
  return 0;
}

// Takes ownership of the heap job, so it is freed when the body returns.
DWORD WINAPI run_detached_job(void* data) {
  std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(data));
  (*job)();
  return 0;
}

std::string error_text(DWORD error) {
  wchar_t* message = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  // The error number always leads, and the system text is added only when FormatMessageW allocated
  // one; its trailing line breaks and spaces are trimmed before it is put in parentheses.
  std::string text = "error " + std::to_string(error);
  if (message) {
    std::string detail = narrow(message);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r' || detail.back() == ' ')) detail.pop_back();
    text += " (" + detail + ")";
    LocalFree(message);
  }
  return text;
}

// The stack size is the reserved size, so the thread gets exactly `stack_bytes` of address space.
Result<HANDLE> start(std::size_t stack_bytes, LPTHREAD_START_ROUTINE body, void* data) {
  // A size under 64 KiB fails as an invalid parameter before any thread is made.
  if (stack_bytes < kMinimumStack) return fail(error_text(ERROR_INVALID_PARAMETER));
  HANDLE thread = CreateThread(nullptr, stack_bytes, body, data, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return fail(error_text(GetLastError()));
  return thread;
}

}  // namespace

Result<ThreadEnd> run_on_thread_with_stack(const char* name, std::size_t stack_bytes, std::function<void()> job) {
  ThreadJob work{name, std::move(job), {}};
  Result<HANDLE> thread = start(stack_bytes, run_job, &work);
  if (!thread) return fail(thread.error());
  // The wait must come before returning, because work is passed by address and lives in this
  // frame.
  WaitForSingleObject(*thread, INFINITE);
  CloseHandle(*thread);
  return std::move(work.end);
}

Status<> spawn_thread_with_stack(std::size_t stack_bytes, std::function<void()> job) {
  auto* owned = new std::function<void()>(std::move(job));
  Result<HANDLE> thread = start(stack_bytes, run_detached_job, owned);
  // No thread owns the job when CreateThread failed, so it is freed here.
  if (!thread) {
    delete owned;
    return fail(thread.error());
  }
  // Closing the handle does not stop the thread; it only drops this side's reference, which leaves
  // the thread detached.
  CloseHandle(*thread);
  return ok_unit;
}

void name_current_thread(const char* name) {
  // Looked up at run time: older systems have no thread descriptions.
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  // Resolved once per process on the first call; when the function is absent, naming does nothing.
  static const auto set_description = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (set_description) set_description(GetCurrentThread(), widen(name).c_str());
}

}  // namespace tessel::platform

#endif
