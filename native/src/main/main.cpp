// Process entry: the entry run time carries run_app, which never returns.
#include <exception>
#include <memory>
#include <string>

#include "common/process_end.h"
#include "config/app_identifier.h"
#include "main/run_app.h"
#include "platform/allocator.h"
#include "shell/app/application.h"
#include "shell/runtime/async_runtime.h"

int main() {
  // Runs before the runtime or the web processes start any thread, as share_one_allocation_pool
  // requires.
  tessel::platform::share_one_allocation_pool();
  tessel::shell::prepare_web_processes(tessel::config::kAppIdentifier);
  std::unique_ptr<tessel::shell::AsyncRuntime> runtime;
  try {
    runtime = std::make_unique<tessel::shell::AsyncRuntime>();
  } catch (const std::exception& e) {
    // The constructor's exception text becomes part of the single error line given to
    // abort_with_error_line.
    tessel::abort_with_error_line(std::string("Failed building the Runtime: ") + e.what());
  }
  // block_on holds the main thread while run_app runs, and run_app is declared noreturn, so main
  // never reaches its end.
  runtime->block_on([] { tessel::app::run_app(); });
}
