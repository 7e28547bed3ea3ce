// The application on Win32 and WebView2: the runtime checked first, plug-ins, the windows and
// their web views, the setup hook, then the message loop.
#include "shell/app/application.h"

#include <windows.h>

#include <objbase.h>

#include <string>
#include <utility>
#include <vector>

#include "common/process_end.h"
#include "platform/known_folders.h"
#include "shell/plugins/plugin_registry.h"
#include "shell/plugins/plugin_router.h"
#include "shell/plugins/plugin_setup.h"
#include "shell/webview2/loader.h"
#include "shell/webview2/main_window.h"

namespace tessel::shell {

// WebView2 takes its folders from the environment the window creates; no process needs more.
void prepare_web_processes(std::string_view) {}

struct Application::State {
  explicit State(AppContext app_context, SetupHook setup_hook, CommandHandler handler, webview2::Loader web_loader)
      : context(std::move(app_context)),
        setup(std::move(setup_hook)),
        router(context.permission_catalogue, context.page_capability, plugins, std::move(handler)),
        loader(std::move(web_loader)) {}

  AppContext context;
  SetupHook setup;
  PluginRegistry plugins;
  webview2::WindowList windows;
  PluginRouter router;  // reads the context and the plug-ins above
  webview2::Loader loader;
  RunEventHandler on_event;
};

Result<std::unique_ptr<Application>> Builder::build(AppContext context) {
  // Without a runtime nothing may start: no plug-in runs, so no file is written. The line is
  // the whole report (an abort would add the C runtime's own lines).
  auto loader = webview2::load_webview2();
  if (!loader) exit_with_error_line(1, loader.error());
  // WebView2 runs its objects in the main thread's single-threaded apartment.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return fail("failed to initialize COM");
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

  auto state = std::make_unique<Application::State>(std::move(context), std::move(setup_), std::move(handler_),
                                                    std::move(*loader));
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
  State& s = *state_;
  s.on_event = std::move(on_event);

  // The web view's profile in the identifier's folder under the local application-data folder.
  const auto local = platform::local_app_data_folder();
  if (!local) abort_with_error_line("failed to create the web view: no local application-data folder");
  const std::wstring user_data_folder = (*local / s.context.config.identifier).wstring();

  const HICON icon = webview2::app_icon(s.context.default_window_icon);
  for (const MainWindowConfig& config : s.context.config.windows) {
    if (!config.create) continue;
    webview2::WebViewWindow& window = s.windows.windows().emplace_back();
    webview2::open_window(window, config, icon);
    if (!window.window) abort_with_error_line("failed to create the window " + config.label);
    window.web_view = std::make_unique<webview2::WebView>(window.window, config.label, s.context, s.router);
    window.web_view->create(s.loader, user_data_folder, config.url);
  }
  if (s.setup) {
    if (Status<> done = s.setup(*this); !done) abort_with_error_line("error while setting up the application: " + done.error());
  }
  if (s.on_event) s.on_event(*this, RunEvent::Ready);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  if (s.on_event) s.on_event(*this, RunEvent::Exit);
  for (const auto& plugin : s.plugins.in_order()) plugin->on_exit();
  // Worker threads and run times are not stopped one by one; they end with the process.
  exit_now(0);
}

}  // namespace tessel::shell
