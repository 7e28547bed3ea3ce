// What a large text costs the program, watched from outside: the peak resident memory above the
// idle program while it takes the text in, beside the text's size.
//  - a 100 MB add_clipboard_item message: the page's call through the bridge in the real window
//    (message, JSON read, argument read, recording), in the application assembled as the program
//    assembles it;
//  - a 200 MB settings.json at start: the real program started on a settings file that holds a
//    200 MB member beside the entry limit (read, then rewritten by the save after the start).
// The peak is the process's VmHWM after its high-water mark was reset to the idle size; the aim is
// at most three times the text's size.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "child_process.h"
#include "db_file.h"
#include "config/app_identifier.h"
#include "main/run_app.h"
#include "main_web_view.h"
#include "shell/app/application.h"
#include "platform/allocator.h"
#include "program_environment.h"
#include "temp_dir.h"
#include "xvfb.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using tessel::test::ChildProcess;
using tessel::test::TempDir;

constexpr double kMiB = 1024.0 * 1024.0;
constexpr auto kSettle = 2s;  // after the program is ready, before idle is read
constexpr auto kGiveUp = 120s;

// One field of /proc/PID/status, in bytes.
double status_bytes(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(field + ":")) return std::atof(line.c_str() + field.size() + 1) * 1024.0;
  }
  return 0;
}

// Sets the high-water mark back to the present resident size.
void reset_peak(pid_t pid) { std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5"; }

bool wait_until(const std::function<bool()>& done) {
  const auto start = Clock::now();
  while (!done()) {
    if (Clock::now() - start > kGiveUp) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

bool has_row(const fs::path& file, const std::string& content) {
  try {
    tessel::test::DbFile db(file);
    return db.scalar("SELECT count(*) FROM clipboard WHERE content = '" + content + "'") == 1;
  } catch (const std::exception&) {
    return false;
  }
}

void print(const char* what, double size, double idle, double peak) {
  const double above = peak - idle;
  std::printf("%-36s text %7.1f MiB  idle %7.1f MiB  peak above idle %7.1f MiB  ratio %.2f (aim <= 3.00)\n", what,
              size / kMiB, idle / kMiB, above / kMiB, above / size);
  std::fflush(stdout);
}

// ---- add_clipboard_item through the bridge

// In the page: once the history answers, record "ready"; when the history holds "go", send the
// large text, then record "done".
constexpr const char* kPageScript = R"js(
const ipc = window.__TESSEL_IPC__;
const pause = () => new Promise((resolve) => setTimeout(resolve, 50));
const holds = async (text) => {
  try { return (await ipc.invoke("get_clipboard_history")).some((item) => item.content === text); }
  catch (e) { return false; }
};
for (;;) { try { await ipc.invoke("get_clipboard_history"); break; } catch (e) { await pause(); } }
await ipc.invoke("add_clipboard_item", { content: "ready" });
while (!(await holds("go"))) await pause();
let reply;
try { reply = await ipc.invoke("add_clipboard_item", { content: "x".repeat(size) }); } catch (e) { reply = String(e); }
await ipc.invoke("add_clipboard_item", { content: "done" });
return JSON.stringify(reply);
)js";

struct PageDriver {
  WebKitWebView* view = nullptr;
  long size = 0;
  bool called = false;
};

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* driver = static_cast<PageDriver*>(data);
  if (event != WEBKIT_LOAD_FINISHED || driver->called) return;
  driver->called = true;
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&args, "{sv}", "size", g_variant_new_int64(driver->size));
  webkit_web_view_call_async_javascript_function(view, kPageScript, -1, g_variant_builder_end(&args), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
}

// The application as the program assembles it, with the page driven from inside.
[[noreturn]] void run_program_with_page_driver(long size) {
  tessel::platform::share_one_allocation_pool();
  tessel::shell::prepare_web_processes(tessel::config::kAppIdentifier);
  auto app = tessel::app::build_app();
  if (!app) std::_Exit(2);
  static PageDriver driver;
  driver.size = size;
  (*app)->run([](tessel::shell::Application&, tessel::shell::RunEvent event) {
    if (event != tessel::shell::RunEvent::Ready || driver.view) return;
    driver.view = tessel::test::find_main_web_view().view;
    if (!driver.view) std::_Exit(3);
    g_signal_connect(driver.view, "load-changed", G_CALLBACK(on_load_changed), &driver);
  });
  std::_Exit(0);
}

void measure_add_clipboard_item(long size) {
  tessel::test::Xvfb x;
  TempDir dir;
  const fs::path file = dir / "home/.local/share/com.tessel.dev/tessel.db";
  ChildProcess program([size] { run_program_with_page_driver(size); }, tessel::test::program_environment(dir, x),
                       dir / "output.txt");
  if (!wait_until([&] { return has_row(file, "ready"); })) {
    std::printf("add_clipboard_item: the page never became ready\n");
    return;
  }
  std::this_thread::sleep_for(kSettle);
  const double idle = status_bytes(program.pid(), "VmRSS");
  reset_peak(program.pid());
  tessel::test::DbFile(file).exec("INSERT INTO clipboard (content) VALUES ('go')");
  if (!wait_until([&] { return has_row(file, "done"); })) {
    std::printf("add_clipboard_item: the large text was never answered\n");
    return;
  }
  const double peak = status_bytes(program.pid(), "VmHWM");
  const bool stored = tessel::test::DbFile(file).scalar("SELECT count(*) FROM clipboard WHERE length(content) = " +
                                                        std::to_string(size)) == 1;
  print(stored ? "add_clipboard_item message" : "add_clipboard_item (NOT STORED)", static_cast<double>(size), idle,
        peak);
}

// ---- settings.json at start

struct Start {
  double idle = 0, peak = 0;
};

// Starts the program on the settings file `settings` and waits for the save that follows the
// start (it rewrites the compact file pretty-printed) and for the database.
std::optional<Start> start_on_settings(const tessel::test::Xvfb& x, const std::string& settings) {
  TempDir dir;
  const fs::path data = dir / "home/.local/share/com.tessel.dev";
  fs::create_directories(data);
  std::ofstream(data / "settings.json", std::ios::binary) << settings;
  ChildProcess program({TESSEL_BINARY}, tessel::test::program_environment(dir, x), dir / "output.txt");
  const bool saved = wait_until([&] {
    std::ifstream in(data / "settings.json", std::ios::binary);
    char head[2] = {};
    in.read(head, 2);
    return in.gcount() == 2 && head[0] == '{' && head[1] == '\n';
  });
  if (!saved || !wait_until([&] { return fs::exists(data / "tessel.db"); })) return std::nullopt;
  std::this_thread::sleep_for(kSettle);
  return Start{status_bytes(program.pid(), "VmRSS"), status_bytes(program.pid(), "VmHWM")};
}

void measure_settings_at_start(long size) {
  tessel::test::Xvfb x;
  const auto plain = start_on_settings(x, R"({"trigger_limit":{"value":100}})");
  const auto large = start_on_settings(x, R"({"trigger_limit":{"value":100},"notes":")" + std::string(size, 'x') + "\"}");
  if (!plain || !large) {
    std::printf("settings.json: the program never saved its settings\n");
    return;
  }
  // Idle is the same program started on a small file: what the large file adds on top of it.
  print("settings.json at start", static_cast<double>(size), plain->idle, large->peak);
  std::printf("%-36s plain start's own peak above idle %.1f MiB\n", "", (plain->peak - plain->idle) / kMiB);
}

}  // namespace

int main() {
  measure_add_clipboard_item(100'000'000);
  measure_settings_at_start(200'000'000);
}
