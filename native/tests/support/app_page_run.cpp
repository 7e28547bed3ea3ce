#include "app_page_run.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>

#include "child_process.h"
#include "program_environment.h"
#include "shell/application.h"
#include "shell/generate_context.h"
#include "temp_dir.h"
#include "xvfb.h"

namespace tessel::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kResultMark = "PAGE RESULT ";

struct Driver {
  std::string script;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool ran = false;
};

void on_script_done(GObject* source, GAsyncResult* result, gpointer data) {
  auto* d = static_cast<Driver*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value) {
    char* text = jsc_value_to_string(value);
    std::printf("%s%s\n", kResultMark, text);
    g_free(text);
    g_object_unref(value);
  } else {
    std::printf("script failed: %s\n", error ? error->message : "?");
    if (error) g_error_free(error);
  }
  std::fflush(stdout);
  gtk_widget_destroy(d->window);  // as closing it does: the loop ends and the process exits 0
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* d = static_cast<Driver*>(data);
  if (event != WEBKIT_LOAD_FINISHED || d->ran) return;
  d->ran = true;
  webkit_web_view_call_async_javascript_function(view, d->script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_script_done, d);
}

void drive(Driver* d) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it; it = it->next) {
    if (g_strcmp0(gtk_window_get_title(GTK_WINDOW(it->data)), "tessel") == 0) {
      d->window = GTK_WIDGET(it->data);
      d->view = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(it->data)));
    }
  }
  g_list_free(windows);
  if (!d->view) {
    std::printf("no main window\n");
    std::_Exit(3);
  }
  g_signal_connect(d->view, "load-changed", G_CALLBACK(on_load_changed), d);
  g_timeout_add_seconds(60, [](gpointer) -> gboolean { std::printf("timed out\n"); std::_Exit(4); }, nullptr);
}

}  // namespace

AppPageRun run_in_app_page(const std::string& script, const std::map<std::string, std::string>& env) {
  Xvfb x;
  TempDir dir;
  auto child_env = program_environment(dir, x);
  for (const auto& [name, value] : env) child_env[name] = value;
  ChildProcess shell(
      [&script] {
        auto app = shell::Builder().build(shell::generate_context());
        if (!app) {
          std::printf("build failed: %s\n", app.error().c_str());
          std::_Exit(2);
        }
        static Driver driver;
        driver.script = script;
        (*app)->run([](shell::Application&, shell::RunEvent event) {
          if (event == shell::RunEvent::Ready) drive(&driver);
        });
      },
      child_env, dir / "output.txt");
  AppPageRun run;
  run.exit_code = shell.wait(90s);
  run.output = read_file(dir / "output.txt");
  if (const std::size_t at = run.output.rfind(kResultMark); at != std::string::npos) {
    const std::size_t from = at + std::string(kResultMark).size();
    run.result = nlohmann::json::parse(run.output.substr(from, run.output.find('\n', at) - from), nullptr, false);
  }
  return run;
}

}  // namespace tessel::test
