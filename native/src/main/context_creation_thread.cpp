#include "main/context_creation_thread.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/process_end.h"

namespace tessel::app {

shell::AppContext context_creation_thread(const std::function<shell::AppContext()>& generate) {
  std::optional<shell::AppContext> context;
  // Thread names are limited to 15 characters.
  auto end = platform::run_on_thread_with_stack("ctx_creation", kContextThreadStack, [&] { context = generate(); });
  if (!end) abort_with_error_line("unable to create thread with 8MiB stack: " + end.error());
  if (!end->finished || !context) {
    // One line, the cause included.
    std::string cause = end->failure.empty() ? "no result" : end->failure;
    std::replace(cause.begin(), cause.end(), '\n', ' ');
    exit_with_error_line(101, "the generated configuration failed during its creation: " + cause);
  }
  return std::move(*context);
}

}  // namespace tessel::app
