/*
 * Runs page scripts inside a real shell process. run_in_app_page starts a private X server, forks
 * a child whose HOME and XDG folders lie under the test's directory, and waits for it. In the
 * child, run_in_child builds the application; at Ready, drive() hooks the main web view's load
 * events, and Driver then steps through the scripts one at a time, loading a script's html first
 * when it has some, and collects each returned JSON text by key. After the last script, the child
 * prints the results after a marker and closes the window, and the parent parses the last such
 * line from the captured output.
 */
#include "app_page_run.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>

#include "child_process.h"
#include "main_web_view.h"
#include "program_environment.h"
#include "config/generate_context.h"
#include "xvfb.h"

namespace tessel::test {
namespace {

using namespace std::chrono_literals;

// Prefix of the line that carries the results; the parent takes its last occurrence, so other
// output around it does not matter.
constexpr const char* kResultMark = "PAGE RESULTS ";

// The child's state, on its main thread.
struct Driver {
  std::vector<PageScript> scripts;
  std::size_t next = 0;
  // Tells on_load_changed what a finished load means: the app's first page, a script's html, or
  // nothing while a script runs.
  enum class Wait { PageLoad, HtmlLoad, Script } waiting = Wait::PageLoad;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  nlohmann::json results = nlohmann::json::object();
};

void call_script(Driver* d);

// The next script, after loading its html when it has some; the window closes after the last.
void run_next(Driver* d) {
  if (d->next == d->scripts.size()) {
    // Flushed here because the forked child ends with _exit, which leaves stdio buffers unwritten.
    std::printf("%s%s\n", kResultMark, d->results.dump().c_str());
    std::fflush(stdout);
    gtk_widget_destroy(d->window);  // as closing it does: the loop ends and the process exits 0
    return;
  }
  const PageScript& script = d->scripts[d->next];
  if (script.html.empty()) {
    call_script(d);
  } else {
    d->waiting = Driver::Wait::HtmlLoad;
    // Loading the html fires load-changed again, and on_load_changed then calls the script because
    // waiting is HtmlLoad.
    webkit_web_view_load_html(d->view, script.html.c_str(), script.base.c_str());
  }
}

void on_script_done(GObject* source, GAsyncResult* result, gpointer data) {
  auto* d = static_cast<Driver*>(data);
  // next still names the script that just ran; it advances only below.
  const std::string& key = d->scripts[d->next].key;
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value) {
    char* text = jsc_value_to_string(value);
    // Parsed without exceptions, so a body returning text that isn't JSON stores a discarded value
    // instead of ending the child.
    d->results[key] = nlohmann::json::parse(text, nullptr, false);
    g_free(text);
    g_object_unref(value);
  } else {
    // A failure is kept as text under the same key, so every key appears in the results whether or
    // not its script worked.
    d->results[key] = std::string("script failed: ") + (error ? error->message : "?");
    if (error) g_error_free(error);
  }
  // Advancing from this callback chains the scripts: the next one starts only after this one has
  // settled.
  ++d->next;
  run_next(d);
}

void call_script(Driver* d) {
  const PageScript& script = d->scripts[d->next];
  d->waiting = Driver::Wait::Script;
  // Runs the body as an async function with no arguments; -1 marks the body as NUL-terminated, and
  // a null world means the page's own.
  webkit_web_view_call_async_javascript_function(d->view, script.body.c_str(), -1, nullptr,
                                                 script.world.empty() ? nullptr : script.world.c_str(), nullptr,
                                                 nullptr, on_script_done, d);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* d = static_cast<Driver*>(data);
  // Only finished loads move the driver on; a load that finishes while a script runs is ignored.
  if (event != WEBKIT_LOAD_FINISHED) return;
  if (d->waiting == Driver::Wait::PageLoad) run_next(d);
  else if (d->waiting == Driver::Wait::HtmlLoad) call_script(d);
}

void drive(Driver* d) {
  const MainWebView main = find_main_web_view();
  d->window = main.window;
  d->view = main.view;
  // Exit codes tell the parent why the child stopped: 2 for a failed build, 3 for no main view, 4
  // for a timeout; _Exit leaves at once, skipping the running app's teardown.
  if (!d->view) {
    std::printf("no main window\n");
    std::_Exit(3);
  }
  g_signal_connect(d->view, "load-changed", G_CALLBACK(on_load_changed), d);
  // The 60-second guard fires before the parent's 90-second wait ends, so a stuck page leaves
  // "timed out" in the output.
  g_timeout_add_seconds(60, [](gpointer) -> gboolean { std::printf("timed out\n"); std::_Exit(4); }, nullptr);
}

void run_in_child(const AppPageProgram& program) {
  // With no build given, the shell is built from the program's generated configuration.
  auto app = program.build ? program.build() : shell::Builder().build(config::generate_context());
  if (!app) {
    std::printf("build failed: %s\n", app.error().c_str());
    std::_Exit(2);
  }
  // Static so the capture-free run callback can reach them and they last for the whole run.
  static Driver driver;
  static std::function<void(shell::RunEvent)> on_event;
  driver.scripts = program.scripts ? program.scripts() : std::vector<PageScript>{};
  on_event = program.on_event;
  (*app)->run([](shell::Application&, shell::RunEvent event) {
    // drive() hooks load-changed at Ready, and the page's next finished load then starts the first
    // script.
    if (event == shell::RunEvent::Ready) drive(&driver);
    if (on_event) on_event(event);
  });
}

}  // namespace

AppPageRun run_in_app_page(const AppPageProgram& program, const TempDir& dir,
                           const std::map<std::string, std::string>& env) {
  Xvfb x;
  auto child_env = program_environment(dir, x);
  // env is applied last, so its entries override the prepared variables; an empty value makes the
  // child unset one.
  for (const auto& [name, value] : env) child_env[name] = value;
  // The Xvfb object lives until this function returns, so the display outlasts the child.
  ChildProcess shell([&program] { run_in_child(program); }, child_env, dir / "output.txt");
  AppPageRun run;
  // The 90-second limit exceeds the child's own 60-second guard, so a stuck page normally ends
  // itself first and reports it.
  run.exit_code = shell.wait(90s);
  run.output = read_file(dir / "output.txt");
  // The text runs from just after the last marker to the next newline, or to the end when none
  // follows, since substr clips an over-long count; bad text parses to a discarded value instead
  // of throwing.
  if (const std::size_t at = run.output.rfind(kResultMark); at != std::string::npos) {
    const std::size_t from = at + std::string(kResultMark).size();
    run.result = nlohmann::json::parse(run.output.substr(from, run.output.find('\n', at) - from), nullptr, false);
  }
  return run;
}

AppPageRun run_in_app_page(const std::string& script, const std::map<std::string, std::string>& env) {
  TempDir dir;
  AppPageProgram program;
  program.scripts = [&script] { return std::vector<PageScript>{{.key = "script", .body = script}}; };
  AppPageRun run = run_in_app_page(program, dir, env);
  // Keeps only the single script's value; when the results line was missing or not an object,
  // result becomes null.
  nlohmann::json returned = run.result.is_object() ? run.result["script"] : nlohmann::json();
  run.result = std::move(returned);
  return run;
}

}  // namespace tessel::test
