#include "main/run_app.h"

#include <cstdio>
#include <cstdlib>

#include "main/context_creation_thread.h"
#include "main/invoke_handler.h"
#include "main/setup_app.h"
#include "shell/application.h"

namespace tessel {

void run_app() {
  shell::Builder builder;
  // Plug-ins, in this order: "log" (the logging facility), then "store" (the settings store).

  builder.setup(setup_app).invoke_handler(invoke_handler);

  shell::AppContext context = context_creation_thread();

  auto app = builder.build(std::move(context));
  if (!app) {
    std::fprintf(stderr, "error while running tessel application: %s\n", app.error().c_str());
    std::fflush(stderr);
    std::abort();
  }
  (*app)->run([](shell::Application&, shell::RunEvent) {});
}

}  // namespace tessel
