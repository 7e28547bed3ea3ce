// The web-view application: built from plug-ins, a setup hook, a command handler and the
// compiled-in context; runs the event loop on the calling (main) thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/app/app_context.h"
#include "shell/bridge/command.h"
#include "shell/plugins/plugin.h"

namespace tessel::shell {

class Application;

// Prepares what the web-view engine's processes start with (the environment they read their
// options from); the identifier names the program's folders. Call it first in main, before any thread starts.
void prepare_web_processes(std::string_view identifier);

// Runs on the event loop's first ready event, after the windows are created.
using SetupHook = std::function<Status<>(Application&)>;

enum class RunEvent {
  Ready,  // windows created and the setup hook run
  Exit,   // the event loop has ended
};
using RunEventHandler = std::function<void(Application&, RunEvent)>;

class Builder {
 public:
  // Plug-ins go by their own name(); the shell's own "app" and "window" come first.
  Builder& plugin(std::shared_ptr<Plugin> plugin);
  Builder& setup(SetupHook hook);
  Builder& invoke_handler(CommandHandler handler);

  // Opens the display and sets up the plug-ins in registration order.
  Result<std::unique_ptr<Application>> build(AppContext context);

 private:
  std::vector<std::shared_ptr<Plugin>> plugins_;
  SetupHook setup_;
  CommandHandler handler_;
};

class Application {
 public:
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  const AppContext& context() const;

  // Sets the plug-in up at once and adds it to the running application. Fails, leaving it out,
  // when its name is taken or its setup fails.
  Status<> plugin(std::shared_ptr<Plugin> plugin);

  // Creates the windows, runs the setup hook and the event loop. When the last window closes the
  // loop ends, the plug-ins' exit work runs and the process exits with code 0.
  [[noreturn]] void run(RunEventHandler on_event);

  struct State;

 private:
  friend class Builder;
  explicit Application(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tessel::shell
