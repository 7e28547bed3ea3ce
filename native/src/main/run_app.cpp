#include "main/run_app.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "main/context_creation_thread.h"
#include "main/invoke_handler.h"
#include "main/setup_app.h"
#include "shell/application.h"
#include "shell/plugins/facility_plugins.h"

namespace tessel {

void run_app() {
  shell::Builder builder;
  builder.plugin(std::make_shared<shell::LogPlugin>())
      .plugin(std::make_shared<shell::StorePlugin>())
      .setup(setup_app)
      .invoke_handler(invoke_handler);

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
