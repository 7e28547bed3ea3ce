// The command bridge in the real shell and web view: a page script calls the program and gets
// its replies, and a foreign page gets no bridge.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

#include "app_page_run.h"
#include "main/invoke_handler.h"
#include "shell/app/application.h"
#include "config/generate_context.h"
#include "shell/runtime/async_runtime.h"
#include "shell/plugins/facility_plugins.h"

namespace tessel::test {
namespace {

// Runs in the app's page once it has loaded.
constexpr const char* kAppPageScript = R"js(
const ipc = window.__TESSEL_IPC__;
const outcome = async (call) => {
  try { return { resolved: await call() }; } catch (e) { return { rejected: e, type: typeof e }; }
};
const results = {};
results.nope = await outcome(() => ipc.invoke("nope"));
results.echo = await outcome(() => ipc.invoke("echo", { list: [1, "two", null], nested: { a: true } }));
results.echoDefault = await outcome(() => ipc.invoke("echo"));
results.failsLater = await outcome(() => ipc.invoke("fails_later"));
results.plugin = await outcome(() => ipc.invoke("plugin:window|title"));
results.pluginSize = await outcome(() => ipc.invoke("plugin:window|inner_size"));
results.pluginVersion = await outcome(() => ipc.invoke("plugin:app|version"));
results.pluginRefused = await outcome(() => ipc.invoke("plugin:window|close"));
results.autostart = [];
for (const command of ["is_enabled", "enable", "is_enabled", "disable", "is_enabled", "nope"]) {
  results.autostart.push(await outcome(() => ipc.invoke("plugin:autostart|" + command)));
}
const served = async (path) => {
  try {
    const response = await fetch(path);
    return { status: response.status, type: response.headers.get("content-type"), body: await response.text() };
  } catch (e) { return { failed: String(e) }; }
};
results.page = await served("/index.html");
results.encodedDot = await served("/index%2Ehtml");
results.mistypedScript = await served("/_app/static/chunks/missing-0000.js");
// Messages nested far too deep, posted as raw text into the bridge's channel.
const raw = (id, text) => new Promise((resolve) => {
  const listener = (event) => {
    const detail = String(event.detail);
    if (!detail.startsWith(id + " ")) return;
    document.removeEventListener("tessel-ipc-reply", listener);
    resolve(JSON.parse(detail.slice(id.length + 1)));
  };
  document.addEventListener("tessel-ipc-reply", listener);
  document.dispatchEvent(new CustomEvent("tessel-ipc-call", { detail: id + " " + text }));
});
const nested = (depth) => "[".repeat(depth) + "]".repeat(depth);
results.deepArgs = await raw("deep-args", '{"cmd":"echo","args":' + nested(300000) + "}");
results.deepLabel = await raw("deep-label", '{"cmd":"plugin:window|title","args":{"label":' + nested(80000) + "}}");
results.afterDeep = await outcome(() => ipc.invoke("plugin:window|title"));
window.__TESSEL_IPC__ = null;
results.keptAfterAssignment = window.__TESSEL_IPC__ === ipc;
return JSON.stringify(results);
)js";

// Runs in a page from another origin.
constexpr const char* kForeignPageScript = R"js(
const handlers = window.webkit && window.webkit.messageHandlers;
return JSON.stringify({ bridge: typeof window.__TESSEL_IPC__, handler: typeof (handlers && handlers.tessel_ipc) });
)js";

// Runs in the bridge's own script world of the application's page, the only place that sees the
// message handler: values that are not a text get a clear error.
constexpr const char* kBridgeWorldScript = R"js(
const handler = window.webkit.messageHandlers.tessel_ipc;
const nonText = [];
for (const message of [42, { cmd: "echo", args: {} }, [1], true, null]) {
  nonText.push(JSON.parse(await handler.postMessage(message)));
}
return JSON.stringify({ nonText });
)js";

// Two test commands, one replying from a worker thread and one failing there, in front of the
// program's own dispatcher.
bool test_handler(shell::Invoke& invoke) {
  const shell::CommandCall& call = invoke.call;
  // Any other name, including every plugin: command, goes to the program's dispatcher, and its
  // return value becomes this handler's.
  if (call.name != "echo" && call.name != "fails_later") return app::invoke_handler(invoke);
  nlohmann::json echoed{{"args", call.args},
                        {"origin", call.origin},
                        {"window", call.window_label},
                        {"webview", call.webview_label}};
  // The reply callable is moved into the task so the answer comes from a worker after this handler
  // has returned. The name and the echoed object are captured by value, so the task refers to
  // neither invoke nor call.
  shell::global_async_runtime().spawn([reply = std::move(invoke.reply), name = call.name, echoed] {
    if (name == "echo") {
      reply(echoed);
    } else {
      // A fail(...) reply reaches the page as a rejection with the bare message string, as the
      // failsLater check expects.
      reply(fail("boom from a worker"));
    }
  });
  return true;
}

// Scans all GTK top-level windows for one titled tessel. g_strcmp0 treats a null title as unequal
// instead of crashing.
bool main_window_exists() {
  GList* windows = gtk_window_list_toplevels();
  bool found = false;
  for (GList* it = windows; it; it = it->next) {
    found = found || g_strcmp0(gtk_window_get_title(GTK_WINDOW(it->data)), "tessel") == 0;
  }
  // The windows in the returned list are not individually referenced, so only the list itself is
  // freed.
  g_list_free(windows);
  return found;
}

// Reports the points of the application's life it is told about.
class TracePlugin : public shell::Plugin {
 public:
  // Each line is printed as TRACE followed by the plug-in's name and the event, which lets
  // traces_in recover the setup and exit order from the process output.
  explicit TracePlugin(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  Status<> setup(shell::Application&) override {
    std::printf("TRACE %s setup\n", name_.c_str());
    return ok_unit;
  }
  void on_exit() override { std::printf("TRACE %s exit\n", name_.c_str()); }

 private:
  std::string name_;
};

// Registers two trace plug-ins before the build. The setup hook adds the autostart plug-in and a
// third trace plug-in to the already running application. test_handler handles commands.
Result<std::unique_ptr<shell::Application>> build_shell() {
  shell::Builder builder;
  builder.plugin(std::make_shared<TracePlugin>("first"))
      .plugin(std::make_shared<TracePlugin>("second"))
      .setup([](shell::Application& app) -> Status<> {
        // Printed from inside the hook, so the trace shows whether the main window existed by the
        // time the hook ran.
        std::printf("TRACE setup hook, window %s\n", main_window_exists() ? "exists" : "missing");
        // A failure to add autostart is only printed, so setup still goes on to add the late
        // plug-in.
        if (Status<> added = app.plugin(std::make_shared<shell::AutostartPlugin>("tessel", std::vector<std::string>{}));
            !added) {
          std::printf("autostart: %s\n", added.error().c_str());
        }
        // The hook's own status is whatever adding the late plug-in returns.
        return app.plugin(std::make_shared<TracePlugin>("late"));
      })
      .invoke_handler(test_handler);
  return builder.build(config::generate_context());
}

// Takes the text after each TRACE marker up to its newline, in order of appearance; for example,
// "TRACE first setup\n" gives "first setup". The next search starts at at + 1, past the marker
// just found.
std::vector<std::string> traces_in(const std::string& output) {
  std::vector<std::string> traces;
  for (std::size_t at = output.find("TRACE "); at != std::string::npos; at = output.find("TRACE ", at + 1)) {
    traces.push_back(output.substr(at + 6, output.find('\n', at) - at - 6));
  }
  return traces;
}

// One run of the shell serves every test here.
class ShellRun : public testing::Test {
 protected:
  // The program runs once for the whole suite. The page results, output and exit code are kept in
  // run_ for every test below to read.
  static void SetUpTestSuite() {
    TempDir dir;
    AppPageProgram program;
    program.build = build_shell;
    // The app's page, its bridge's own script world, then a page from another origin.
    program.scripts = [] {
      return std::vector<PageScript>{
          {.key = "app", .body = kAppPageScript},
          {.key = "bridgeWorld", .body = kBridgeWorldScript, .world = "tessel-bridge"},
          {.key = "foreign", .body = kForeignPageScript, .html = "<p>elsewhere</p>", .base = "http://example.invalid/"},
      };
    };
    // The exit event is traced between the late plug-in's setup and the first plug-in's exit,
    // which the order test relies on.
    program.on_event = [](shell::RunEvent event) {
      if (event == shell::RunEvent::Exit) std::printf("TRACE exit event\n");
    };
    // Created on the heap so that it lives from SetUpTestSuite until TearDownTestSuite releases
    // it.
    run_ = new AppPageRun(run_in_app_page(program, dir));
  }
  static void TearDownTestSuite() { delete run_; }

  static inline AppPageRun* run_ = nullptr;
};

TEST_F(ShellRun, PageCallsGetRepliesAndRejectionsAsText) {
  // A missing or nonzero exit code means the page run did not finish cleanly, and the process
  // output is printed to show why.
  ASSERT_EQ(run_->exit_code, std::optional<int>(0)) << run_->output;
  ASSERT_TRUE(run_->result.is_object()) << run_->output;
  const nlohmann::json& app = run_->result["app"];

  // Unknown commands reject with a plain string rather than an Error object, so typeof gives
  // string.
  EXPECT_EQ(app["nope"], (nlohmann::json{{"rejected", "Command nope not found"}, {"type", "string"}}));
  // The arguments come back unchanged, and the origin and both labels are those the bridge
  // attaches for the main window.
  EXPECT_EQ(app["echo"]["resolved"],
            (nlohmann::json{{"args", {{"list", {1, "two", nullptr}}, {"nested", {{"a", true}}}}},
                            {"origin", "tessel://localhost"},
                            {"window", "main"},
                            {"webview", "main"}}));
  // A call with no arguments is given an empty object as its arguments.
  EXPECT_EQ(app["echoDefault"]["resolved"]["args"], nlohmann::json::object());
  EXPECT_EQ(app["failsLater"], (nlohmann::json{{"rejected", "boom from a worker"}, {"type", "string"}}));
  // The shell's own plug-ins, through the access test.
  EXPECT_EQ(app["plugin"], (nlohmann::json{{"resolved", "tessel"}}));
  // Plugin commands reach the shell's own plug-ins only through the access list. Title, size and
  // version are allowed; window close is refused.
  EXPECT_EQ(app["pluginSize"], (nlohmann::json{{"resolved", {{"width", 800}, {"height", 600}}}}));
  EXPECT_EQ(app["pluginVersion"], (nlohmann::json{{"resolved", "0.1.0"}}));
  EXPECT_EQ(app["pluginRefused"],
            (nlohmann::json{{"rejected", "Command plugin:window|close not allowed by ACL"}, {"type", "string"}}));
  // Start at login, registered on the running application.
  const nlohmann::json enabled{{"resolved", true}}, disabled{{"resolved", false}}, done{{"resolved", nullptr}};
  // Expected order: is_enabled false, enable gives null, then true, disable gives null, then
  // false. The unknown autostart command is refused by the access list rather than reported as not
  // found.
  EXPECT_EQ(app["autostart"],
            (nlohmann::json{disabled, done, enabled, done, disabled,
                            {{"rejected", "Command plugin:autostart|nope not allowed by ACL"}, {"type", "string"}}}));
  // Assigning null to window.__TESSEL_IPC__ left the original object in place.
  EXPECT_EQ(app["keptAfterAssignment"], true);
  // Too deep to read: an error reply, and the page goes on.
  const nlohmann::json too_deep{{"ok", false}, {"error", "invalid command message: nested deeper than 512 levels"}};
  EXPECT_EQ(app["deepArgs"], too_deep);
  EXPECT_EQ(app["deepLabel"], too_deep);
  // An ordinary call afterwards still resolves, so the bridge survived the deep messages.
  EXPECT_EQ(app["afterDeep"], (nlohmann::json{{"resolved", "tessel"}}));
}

TEST_F(ShellRun, MessagesThatAreNotTextFromTheAppsPageGetAClearError) {
  const nlohmann::json world = run_->result["bridgeWorld"];
  // Each non-string postMessage value is named by its JSON kind: 42 a number, the object an
  // object, [1] an array, true a boolean, null null.
  auto refused = [](const std::string& kind) {
    return nlohmann::json{{"ok", false}, {"error", "invalid command message: " + kind + ", not a JSON text"}};
  };
  EXPECT_EQ(world["nonText"], (nlohmann::json{refused("a number"), refused("an object"), refused("an array"),
                                            refused("a boolean"), refused("null")}));
}

// Unknown paths are answered with the page's own body. The content type comes from the path, so a
// missing .js path is served the page body as text/javascript, and the encoded dot path gets the
// same body as index.html.
TEST_F(ShellRun, TheSchemeServesThePageForUnknownPathsTypedByThePath) {
  const nlohmann::json app = run_->result["app"];
  ASSERT_EQ(app["page"]["status"], 200) << app;
  EXPECT_EQ(app["page"]["type"], "text/html");
  EXPECT_EQ(app["encodedDot"]["body"], app["page"]["body"]);
  EXPECT_EQ(app["mistypedScript"]["body"], app["page"]["body"]);
  EXPECT_EQ(app["mistypedScript"]["type"], "text/javascript");
}

TEST_F(ShellRun, ForeignPagesGetNoBridgeAndNoAnswers) {
  ASSERT_TRUE(run_->result.is_object()) << run_->output;
  const nlohmann::json& foreign = run_->result["foreign"];
  // A page of another origin sees neither the injected bridge object nor the message handler.
  EXPECT_EQ(foreign, (nlohmann::json{{"bridge", "undefined"}, {"handler", "undefined"}}));
}

TEST_F(ShellRun, RunsPluginsWindowSetupHookAndExitWorkInOrder) {
  // Plug-ins set up in order before the loop, the window before the setup hook, exit work after
  // the loop has ended, and then the process exits 0.
  EXPECT_EQ(traces_in(run_->output),
            (std::vector<std::string>{"first setup", "second setup", "setup hook, window exists", "late setup",
                                      "exit event", "first exit", "second exit", "late exit"}));
  EXPECT_EQ(run_->exit_code, std::optional<int>(0));
}

}  // namespace
}  // namespace tessel::test
