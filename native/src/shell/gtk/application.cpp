// The application on GTK: display, plug-ins, the windows at the loop's first ready event, the loop.
#include "shell/app/application.h"

#include <gtk/gtk.h>

#include <string>
#include <utility>
#include <vector>

#include "common/process_end.h"
#include "shell/gtk/main_window.h"
#include "shell/gtk/web_context.h"
#include "shell/gtk/web_view_settings.h"
#include "shell/plugins/plugin_registry.h"
#include "shell/plugins/plugin_router.h"
#include "shell/plugins/plugin_setup.h"

namespace tessel::shell {

void prepare_web_processes(std::string_view identifier) { gtk::set_web_process_environment(identifier); }

struct Application::State {
  explicit State(AppContext app_context, SetupHook setup_hook, CommandHandler handler)
      : context(std::move(app_context)),
        setup(std::move(setup_hook)),
        router(context.permission_catalogue, context.page_capability, plugins, std::move(handler)) {}

  AppContext context;
  SetupHook setup;
  PluginRegistry plugins;
  gtk::WindowList windows;
  PluginRouter router;  // reads the context and the plug-ins above
  WebKitWebContext* web_context = nullptr;
  RunEventHandler on_event;
};

Result<std::unique_ptr<Application>> Builder::build(AppContext context) {
  // The command line belongs to the program, not to GTK: no arguments are handed on.
  if (!gtk_init_check(nullptr, nullptr)) return fail("failed to initialize GTK: cannot open the display");

  auto state = std::make_unique<Application::State>(std::move(context), std::move(setup_), std::move(handler_));
  std::unique_ptr<Application> app(new Application(std::move(state)));
  Application::State& s = *app->state_;
  if (Status<> added = add_plugins(*app, s.windows, std::exchange(plugins_, {})); !added) return fail(added.error());
  return app;
}

Application::Application(std::unique_ptr<State> state) : state_(std::move(state)) {}
Application::~Application() = default;

const AppContext& Application::context() const { return state_->context; }

Status<> Application::plugin(std::shared_ptr<Plugin> plugin) {
  return set_up_plugin(state_->plugins, *this, std::move(plugin));
}

void Application::run(RunEventHandler on_event) {
  state_->on_event = std::move(on_event);
  state_->web_context = gtk::create_web_context(state_->context);
  gtk::set_default_window_icon(state_->context.default_window_icon);

  // The windows first, then the setup hook, once the loop is ready.
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* app = static_cast<Application*>(data);
        Application::State& s = *app->state_;
        for (const MainWindowConfig& window : s.context.config.windows) {
          if (!window.create) continue;
          gtk::open_window(s.windows.windows().emplace_back(), window, s.web_context, s.router);
        }
        if (s.setup) {
          if (Status<> done = s.setup(*app); !done) abort_with_error_line("error while setting up the application: " + done.error());
        }
        if (s.on_event) s.on_event(*app, RunEvent::Ready);
        return G_SOURCE_REMOVE;
      },
      this);

  gtk_main();

  if (state_->on_event) state_->on_event(*this, RunEvent::Exit);
  for (const auto& plugin : state_->plugins.in_order()) plugin->on_exit();
  // Worker threads and run times are not stopped one by one; they end with the process.
  exit_now(0);
}

}  // namespace tessel::shell
