// The application on GTK: display, plug-ins, the windows at the loop's first ready event, the loop.
#include "shell/application.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "shell/call_router.h"
#include "shell/gtk/main_window.h"
#include "shell/gtk/web_context.h"

namespace tessel::shell {

struct Application::State {
  AppContext context;
  std::vector<std::pair<std::string, std::unique_ptr<Plugin>>> plugins;
  SetupHook setup;
  CallRouter router;
  WebKitWebContext* web_context = nullptr;
  std::deque<gtk::WebViewWindow> windows;  // stable addresses: the bridges point into them
  RunEventHandler on_event;
};

namespace {

[[noreturn]] void end_at_once(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

bool has_plugin(const std::vector<std::pair<std::string, std::unique_ptr<Plugin>>>& plugins, const std::string& name) {
  for (const auto& [existing, plugin] : plugins) {
    if (existing == name) return true;
  }
  return false;
}

}  // namespace

Builder& Builder::plugin(std::string name, std::unique_ptr<Plugin> plugin) {
  plugins_.emplace_back(std::move(name), std::move(plugin));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Result<std::unique_ptr<Application>> Builder::build(AppContext context) {
  // The command line belongs to the program, not to GTK: no arguments are handed on.
  if (!gtk_init_check(nullptr, nullptr)) return fail("failed to initialize GTK: cannot open the display");

  auto state = std::make_unique<Application::State>(Application::State{
      std::move(context), {}, std::move(setup_), CallRouter(std::move(handler_)), nullptr, {}, {}});
  std::unique_ptr<Application> app(new Application(std::move(state)));
  for (auto& [name, plugin] : plugins_) {
    if (Status<> added = app->plugin(std::move(name), std::move(plugin)); !added) return fail(added.error());
  }
  plugins_.clear();
  return app;
}

Application::Application(std::unique_ptr<State> state) : state_(std::move(state)) {}
Application::~Application() = default;

const AppContext& Application::context() const { return state_->context; }

Status<> Application::plugin(std::string name, std::unique_ptr<Plugin> plugin) {
  if (has_plugin(state_->plugins, name)) return fail("plugin " + name + " is already registered");
  Plugin& added = *plugin;
  state_->plugins.emplace_back(name, std::move(plugin));
  if (Status<> ready = added.setup(*this); !ready) return fail("plugin " + name + " failed to set up: " + ready.error());
  return ok_unit;
}

void Application::run(RunEventHandler on_event) {
  state_->on_event = std::move(on_event);
  state_->web_context = gtk::create_web_context(state_->context);
  gtk::set_default_window_icon(state_->context.default_window_icon);

  // The windows first, then the setup hook, once the loop is ready.
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* app = static_cast<Application*>(data);
        State& s = *app->state_;
        for (const MainWindowConfig& window : s.context.config.windows) {
          if (!window.create) continue;
          gtk::open_window(s.windows.emplace_back(), window, s.web_context, s.router);
        }
        if (s.setup) {
          if (Status<> done = s.setup(*app); !done) end_at_once("error while setting up the application: " + done.error());
        }
        if (s.on_event) s.on_event(*app, RunEvent::Ready);
        return G_SOURCE_REMOVE;
      },
      this);

  gtk_main();

  if (state_->on_event) state_->on_event(*this, RunEvent::Exit);
  for (auto& [name, plugin] : state_->plugins) plugin->on_exit();
  // Worker threads and run times are not stopped one by one; they end with the process.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace tessel::shell
