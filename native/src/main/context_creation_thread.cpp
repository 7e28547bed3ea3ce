#include "main/context_creation_thread.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace tessel {

shell::AppContext context_creation_thread(const std::function<shell::AppContext()>& generate) {
  std::optional<shell::AppContext> context;
  // Thread names are limited to 15 characters.
  auto end = run_on_thread_with_stack("ctx_creation", kContextThreadStack, [&] { context = generate(); });
  if (!end) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", end.error().c_str());
    std::fflush(stderr);
    std::abort();
  }
  if (!end->finished || !context) {
    // One line, the cause included.
    std::string cause = end->failure.empty() ? "no result" : end->failure;
    std::replace(cause.begin(), cause.end(), '\n', ' ');
    std::fprintf(stderr, "the generated configuration failed during its creation: %s\n", cause.c_str());
    std::fflush(stderr);
    std::exit(101);
  }
  return std::move(*context);
}

}  // namespace tessel
