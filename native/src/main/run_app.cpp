/*
 * Builds the shell application with the log and store plug-ins, the setup hook and the command
 * handler, then gives the main thread to its event loop.
 */
#include "main/run_app.h"

#include <memory>

#include "common/process_end.h"
#include "main/context_creation_thread.h"
#include "main/invoke_handler.h"
#include "main/setup_app.h"
#include "shell/app/application.h"
#include "shell/plugins/facility_plugins.h"

namespace tessel::app {

void run_app() {
  shell::Builder builder;
  builder.plugin(std::make_shared<shell::LogPlugin>())
      .plugin(std::make_shared<shell::StorePlugin>())
      .setup(setup_app)
      .invoke_handler(invoke_handler);

  shell::AppContext context = context_creation_thread();

  auto app = builder.build(std::move(context));
  // A failed build aborts with the shell's error text after the fixed prefix.
  if (!app) abort_with_error_line("error while running tessel application: " + app.error());
  (*app)->run([](shell::Application&, shell::RunEvent) {});
}

}  // namespace tessel::app
