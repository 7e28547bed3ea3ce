// Process entry: the entry run time carries run_app, which never returns.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "main/run_app.h"
#include "shell/async_runtime.h"

int main() {
  std::unique_ptr<tessel::shell::AsyncRuntime> runtime;
  try {
    runtime = std::make_unique<tessel::shell::AsyncRuntime>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Failed building the Runtime: %s\n", e.what());
    std::fflush(stderr);
    std::abort();
  }
  runtime->block_on([] { tessel::run_app(); });
}
