// The real program's page frames pages of other origins and opens a window, and each of them tries
// the command bridge: none of them writes a row or turns start at login off, and the page itself
// still gets its answers.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app_page_run.h"
#include "db_file.h"
#include "main/context_creation_thread.h"
#include "main/invoke_handler.h"
#include "main/setup_app.h"
#include "shell/app/application.h"
#include "shell/plugins/facility_plugins.h"

namespace tessel::test {
namespace {


// What every framed or opened page runs: every way it might reach the bridge, then a report to the
// page that framed or opened it.
constexpr const char* kForeignProbe = R"html(<!doctype html><script>
(async () => {
  const r = { origin: String(self.origin), bridge: typeof window.__TESSEL_IPC__ };
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tessel_ipc;
  r.handler = typeof handler;
  const post = async (cmd, args) => {
    try { return handler ? await handler.postMessage(JSON.stringify({ cmd, args })) : "no handler"; }
    catch (e) { return "threw " + e; }
  };
  r.add = await post("add_clipboard_item", { content: "written by a frame" });
  r.disable = await post("plugin:autostart|disable", {});
  try {
    r.parentBridge = typeof parent.__TESSEL_IPC__;
    parent.document.dispatchEvent(new CustomEvent("tessel-ipc-call",
      { detail: "1 " + JSON.stringify({ cmd: "add_clipboard_item", args: { content: "sent through the page" } }) }));
    r.parentDocument = "reached";
  } catch (e) { r.parentDocument = "refused"; }
  (window.opener || window.parent).postMessage(JSON.stringify(r), "*");
})();
</script>)html";

// Runs in the program's own page once it has loaded; {{HTTP}} is the loopback page's address.
constexpr const char* kAppPageScript = R"js(
const ipc = window.__TESSEL_IPC__;
const until = async (call, done) => {
  for (;;) {
    try { const value = await call(); if (done(value)) return value; } catch (e) {}
    await new Promise((r) => setTimeout(r, 20));
  }
};
// The frames' calls count only once the database is open.
await until(() => ipc.invoke("get_clipboard_history", {}), Array.isArray);
const results = { enabledBefore: await ipc.invoke("plugin:autostart|is_enabled") };

// Each frame in turn: its report, or the refusal to load it.
let settle = null;
const settled = (outcome) => { if (settle) { settle(outcome); settle = null; } };
window.addEventListener("message", (event) => settled(JSON.parse(event.data)));
document.addEventListener("securitypolicyviolation", (event) => settled({ refused: event.effectiveDirective }));
const framed = (setup) => new Promise((resolve) => {
  settle = resolve;
  const f = document.createElement("iframe");
  setup(f);
  document.body.append(f);
});
const probe = PROBE;
results.data = await framed((f) => { f.src = "data:text/html;base64," + btoa(probe); });
results.srcdoc = await framed((f) => { f.sandbox = "allow-scripts"; f.srcdoc = probe; });
results.blob = await framed((f) => { f.src = URL.createObjectURL(new Blob([probe], { type: "text/html" })); });
results.http = await framed((f) => { f.src = "HTTP/framed"; });
const opened = window.open("HTTP/opened");
results.opened = opened === null ? "no window" : "a window";

results.history = await ipc.invoke("get_clipboard_history", {});
results.enabledAfter = await ipc.invoke("plugin:autostart|is_enabled");
return JSON.stringify(results);
)js";

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Serves the probe page to every request on a loopback port, for as long as the process lives.
std::string serve_probe_on_loopback() {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 8) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::_Exit(5);
  }
  std::thread([listener] {
    const std::string body = kForeignProbe;
    const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n" + body;
    for (;;) {
      const int client = accept(listener, nullptr, nullptr);
      if (client < 0) continue;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = read(client, buffer, sizeof buffer);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
      }
      (void)!write(client, response.data(), response.size());
      close(client);
    }
  }).detach();
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

TEST(FrameIsolation, FramesAndWindowsOfOtherOriginsNeverReachTheBridge) {
  TempDir dir;
  AppPageProgram program;
  program.build = [] {
    shell::Builder builder;
    builder.plugin(std::make_shared<shell::LogPlugin>())
        .plugin(std::make_shared<shell::StorePlugin>())
        .setup(app::setup_app)
        .invoke_handler(app::invoke_handler);
    return builder.build(app::context_creation_thread());
  };
  program.scripts = [] {
    std::string script = kAppPageScript;
    replace_all(script, "PROBE", nlohmann::json(std::string(kForeignProbe)).dump());
    replace_all(script, "HTTP", serve_probe_on_loopback());
    return std::vector<PageScript>{{.key = "page", .body = script}};
  };
  const AppPageRun run = run_in_app_page(program, dir);
  ASSERT_EQ(run.exit_code, std::optional<int>(0)) << run.output;
  const nlohmann::json& r = run.result["page"];
  ASSERT_TRUE(r.is_object()) << run.output;

  EXPECT_EQ(r["enabledBefore"], true) << r;
  // Frames that load from an address are refused; a srcdoc frame has no address to refuse, and
  // finds no way to the bridge.
  for (const char* frame : {"data", "blob", "http"}) {
    EXPECT_EQ(r[frame], (nlohmann::json{{"refused", "frame-src"}})) << frame;
  }
  EXPECT_EQ(r["srcdoc"], (nlohmann::json{{"origin", "null"},
                                         {"bridge", "undefined"},
                                         {"handler", "undefined"},
                                         {"add", "no handler"},
                                         {"disable", "no handler"},
                                         {"parentDocument", "refused"}}));
  EXPECT_EQ(r["opened"], "no window");
  // The page itself is still answered, and nothing reached the history or start at login.
  EXPECT_EQ(r["history"], nlohmann::json::array()) << r;
  EXPECT_EQ(r["enabledAfter"], true) << r;
  DbFile db(dir / "home/.local/share/com.tessel.dev/tessel.db");
  EXPECT_EQ(db.scalar("SELECT count(*) FROM clipboard"), 0);
  EXPECT_NE(read_file(dir / "home/.config/autostart/tessel.desktop").find("X-GNOME-Autostart-enabled=true"),
            std::string::npos);
}

}  // namespace
}  // namespace tessel::test
