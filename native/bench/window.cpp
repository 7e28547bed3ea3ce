// The real program in its window against a bare WebKitGTK window of our own (same web-view
// settings, a one-line page), side by side on one private X server:
//  - start-up: from starting the process to the frame from which the window no longer changes
//    (Tessel: the history's cards; the bare window: its page), read from the window's pixels;
//  - first view: from start to the frame from which the top of Tessel's window (its first view's
//    header: logo, word mark, title) looks as it finally does;
//  - memory: PSS of the process and everything it started (web and network processes), idle,
//    with 1000 entries, with 12 (the same 12 cards) and with an empty history 2 s after painting,
//    and once a minute after;
//  - idle: CPU ticks in 60 s with a short text held (the minute from 2 s after painting, while
//    start-up's garbage collection and thread clean-up still run, then the minute after it, and
//    the bare window's first minute beside them) and with an 8 MiB text held.
// Figures are medians of several starts and are printed beside their aims.
#include <X11/Xlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "child_process.h"
#include "history_file.h"
#include "program_environment.h"
#include "selection_owner.h"
#include "temp_dir.h"
#include "x11_client.h"
#include "x_clipboard.h"
#include "xvfb.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using tessel::test::ChildProcess;
using tessel::test::X11Client;
using tessel::test::XWindowId;

// WINDOW_BENCH_STARTS=N changes the number of starts; WINDOW_BENCH_IDLE=0 leaves idle out;
// WINDOW_BENCH_PROGRAM=PATH measures another build of the program (to compare two).
std::string program() {
  const char* path = std::getenv("WINDOW_BENCH_PROGRAM");
  return path ? path : TESSEL_BINARY;
}
int starts() {
  const char* text = std::getenv("WINDOW_BENCH_STARTS");
  return text ? std::max(1, std::atoi(text)) : 5;
}
bool measures_idle() {
  const char* text = std::getenv("WINDOW_BENCH_IDLE");
  return !text || std::string_view(text) != "0";
}
// The first view's header band: the top rows, without the right edge where a scroll bar
// appears once the cards overflow the window.
constexpr unsigned kHeaderRows = 64;
constexpr unsigned kScrollBarColumns = 32;
constexpr auto kSettled = 1500ms;            // unchanged this long: the window is done painting
constexpr auto kIdleWindow = 60s;
const long kTicksPerSecond = sysconf(_SC_CLK_TCK);

double ms_since(Clock::time_point start, Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

std::size_t hash_pixels(const std::vector<std::uint32_t>& pixels) {
  return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size() * 4));
}

std::size_t hash_header(const std::vector<std::uint32_t>& pixels, unsigned width) {
  std::vector<std::uint32_t> band;
  const unsigned columns = width > kScrollBarColumns ? width - kScrollBarColumns : width;
  for (unsigned row = 0; row < kHeaderRows && (row + 1) * static_cast<std::size_t>(width) <= pixels.size(); ++row) {
    band.insert(band.end(), pixels.begin() + row * width, pixels.begin() + row * width + columns);
  }
  // Like the right edge, the window's top-left pixel can change once the cards overflow the
  // window (WebKit draws it grey in some starts); it is not part of the header's look.
  if (!band.empty()) band.front() = 0;
  return hash_pixels(band);
}

// A clipboard owner serving text. Its error handler, global to the process, aborts on errors
// of other connections; the windows this benchmark watches come and go, so errors are ignored
// again, as X11Client does.
std::unique_ptr<tessel::test::SelectionOwner> own_clipboard(const tessel::test::Xvfb& x, std::string text) {
  auto owner = std::make_unique<tessel::test::SelectionOwner>(
      x.display(), tessel::test::SelectionOwnerOptions{.data = std::move(text)});
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  return owner;
}

// The xclip processes serving this display's clipboard.
std::vector<pid_t> xclip_servers(const std::string& display) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm_file(entry.path() / "comm");
    std::string comm_name;
    std::getline(comm_file, comm_name);
    if (comm_name != "xclip") continue;
    std::ifstream environ(entry.path() / "environ");
    std::string env((std::istreambuf_iterator<char>(environ)), {});
    if (env.find(std::string("DISPLAY=") + display + '\0') != std::string::npos) found.push_back(std::stoi(name));
  }
  return found;
}

// ---- processes

// The process and every process it started, found through /proc.
std::vector<pid_t> process_tree(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 2));
    char state;
    pid_t parent;
    if (rest >> state >> parent) children.emplace(parent, std::stoi(name));
  }
  std::vector<pid_t> tree = {root};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    auto [first, last] = children.equal_range(tree[i]);
    for (auto it = first; it != last; ++it) tree.push_back(it->second);
  }
  return tree;
}

std::string comm(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(file, name);
  return name;
}

long pss_kib(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  long value = 0;
  while (file >> key) {
    if (key == "Pss:") {
      file >> value;
      return value;
    }
    file.ignore(1 << 20, '\n');
  }
  return 0;
}

// PSS per process name (the program, its web process, its network process).
std::map<std::string, long> tree_pss_kib(pid_t root) {
  std::map<std::string, long> parts;
  for (pid_t pid : process_tree(root)) parts[comm(pid)] += pss_kib(pid);
  return parts;
}

long total(const std::map<std::string, long>& parts) {
  long sum = 0;
  for (const auto& [name, value] : parts) sum += value;
  return sum;
}

// utime + stime of a process (or of one thread, given its /proc path).
long ticks_at(const fs::path& stat_file) {
  std::ifstream file(stat_file);
  std::string text((std::istreambuf_iterator<char>(file)), {});
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// Ticks per process and thread name over one idle window. A thread is told apart by its id, so one
// that ends within the window takes nothing from a live one of the same name; what threads that
// ended used is read off their process's own total, which keeps it.
std::map<std::string, long> idle_ticks(pid_t root, const std::vector<std::pair<std::string, pid_t>>& others) {
  struct Sample {
    std::map<pid_t, std::pair<std::string, long>> processes;                        // by pid: name, ticks
    std::map<std::pair<pid_t, std::string>, std::pair<std::string, long>> threads;  // by pid and tid
    long own = 0;  // this benchmark, which serves the short text
  };
  const auto sample = [&] {
    Sample at;
    for (pid_t pid : process_tree(root)) {
      const std::string folder = "/proc/" + std::to_string(pid);
      const std::string process = comm(pid);
      at.processes[pid] = {process, ticks_at(folder + "/stat")};
      std::error_code error;
      for (const auto& task : fs::directory_iterator(folder + "/task", error)) {
        std::ifstream name_file(task.path() / "comm");
        std::string name;
        std::getline(name_file, name);
        at.threads[{pid, task.path().filename().string()}] = {process + ", thread " + name, ticks_at(task.path() / "stat")};
      }
    }
    for (const auto& [name, pid] : others) at.processes[pid] = {name, ticks_at("/proc/" + std::to_string(pid) + "/stat")};
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    const double seconds = static_cast<double>(self.ru_utime.tv_sec + self.ru_stime.tv_sec) +
                           static_cast<double>(self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
    at.own = static_cast<long>(seconds * static_cast<double>(kTicksPerSecond));
    return at;
  };
  const Sample before = sample();
  std::this_thread::sleep_for(kIdleWindow);
  const Sample after = sample();

  std::map<std::string, long> ticks;
  std::map<pid_t, long> by_threads;  // what the live threads of each process used
  for (const auto& [key, thread] : after.threads) {
    const auto it = before.threads.find(key);
    const long used = thread.second - (it == before.threads.end() ? 0 : it->second.second);
    ticks[thread.first] += used;
    by_threads[key.first] += used;
  }
  for (const auto& [pid, process] : after.processes) {
    const auto it = before.processes.find(pid);
    const long used = process.second - (it == before.processes.end() ? 0 : it->second.second);
    const auto threads = by_threads.find(pid);
    if (threads == by_threads.end()) {
      ticks[process.first] += used;  // a process outside the tree, read whole
    } else if (used > threads->second) {
      ticks[process.first + ", threads that ended"] += used - threads->second;
    }
  }
  ticks["clipboard owner (this benchmark)"] = after.own - before.own;
  return ticks;
}

// ---- painting

struct Painting {
  bool done = false;
  std::vector<std::uint32_t> last_frame;
  unsigned width = 0;
  double settled_ms = 0;  // the whole window as it finally is
  double header_ms = 0;   // its top band as it finally is
};

// Captures the window until it has not changed for kSettled.
Painting watch_painting(X11Client& client, XWindowId window, Clock::time_point start) {
  struct Frame {
    double ms;
    std::size_t whole, header;
  };
  std::vector<Frame> frames;
  auto last_change = Clock::now();
  while (Clock::now() - start < 60s) {
    const auto taken = Clock::now();
    const auto pixels = client.capture(window);
    if (pixels.empty()) continue;
    const auto width = client.geometry(window).width;
    Frame frame{ms_since(start, taken), hash_pixels(pixels), hash_header(pixels, width)};
    if (frames.empty() || frame.whole != frames.back().whole) last_change = taken;
    frames.push_back(frame);
    if (tessel::test::has_content(pixels) && Clock::now() - last_change > kSettled) {
      const Frame& last = frames.back();
      Painting painting{.done = true, .last_frame = pixels, .width = width};
      // The first frame after the last one that differs from the final frame.
      auto since = [&](auto differs) {
        std::size_t i = frames.size();
        while (i > 0 && !differs(frames[i - 1])) --i;
        return frames[i].ms;
      };
      painting.settled_ms = since([&](const Frame& f) { return f.whole != last.whole; });
      painting.header_ms = since([&](const Frame& f) { return f.header != last.header; });
      return painting;
    }
  }
  return {};
}

struct Run {
  Painting painting;
  long pss_kib = 0;
  std::map<std::string, long> pss_parts;
  unsigned width = 0, height = 0;
};

// Starts a program, watches it paint, measures what `idle` asks for, then closes it.
Run start_and_watch(X11Client& client, const std::vector<std::string>& argv, const std::string& title,
                    const tessel::test::TempDir& dir, const tessel::test::Xvfb& x,
                    const std::function<void(pid_t)>& idle = nullptr) {
  Run run;
  const auto start = Clock::now();
  ChildProcess program(argv, tessel::test::program_environment(dir, x), dir / "output.txt");
  auto window = client.wait_for_window(title, 60s);
  if (!window) return run;
  run.painting = watch_painting(client, *window, start);
  // WINDOW_BENCH_FRAMES=FOLDER keeps each window's final frame there, to compare looks.
  if (const char* folder = std::getenv("WINDOW_BENCH_FRAMES"); folder && run.painting.done) {
    static int saved = 0;
    std::ofstream file(fs::path(folder) / (title + "-" + std::to_string(++saved) + ".ppm"), std::ios::binary);
    const unsigned width = run.painting.width;
    file << "P6\n" << width << " " << run.painting.last_frame.size() / width << "\n255\n";
    for (std::uint32_t pixel : run.painting.last_frame) {
      const char rgb[] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8), static_cast<char>(pixel)};
      file.write(rgb, 3);
    }
  }
  const auto geometry = client.geometry(*window);
  run.width = geometry.width;
  run.height = geometry.height;
  std::this_thread::sleep_for(2s);  // let start-up work and caches settle
  run.pss_parts = tree_pss_kib(program.pid());
  run.pss_kib = total(run.pss_parts);
  if (idle) idle(program.pid());
  client.request_close(*window);
  program.wait(30s);
  return run;
}

fs::path data_folder(const tessel::test::TempDir& dir) { return dir / "home/.local/share/com.tessel.dev"; }

// Puts a prepared history where the program started in dir looks for it.
void place_history(const tessel::test::TempDir& prepared, const tessel::test::TempDir& dir) {
  fs::create_directories(data_folder(dir));
  fs::copy_file(prepared / "tessel.db", data_folder(dir) / "tessel.db");
}

struct Series {
  std::vector<double> settled, header, pss;
  std::map<std::string, std::vector<double>> pss_parts;
};

void add(Series& series, const Run& run) {
  if (!run.painting.done) return;
  series.settled.push_back(run.painting.settled_ms);
  series.header.push_back(run.painting.header_ms);
  series.pss.push_back(static_cast<double>(run.pss_kib) / 1024.0);
  for (const auto& [name, value] : run.pss_parts) series.pss_parts[name].push_back(static_cast<double>(value) / 1024.0);
}

std::string pss_parts(const Series& series) {
  std::string text;
  char part[128];
  for (const auto& [name, values] : series.pss_parts) {
    std::snprintf(part, sizeof part, "%s%s %.1f", text.empty() ? "" : ", ", name.c_str(), median(values));
    text += part;
  }
  return text;
}

void print_ticks(const char* label, const std::map<std::string, long>& ticks) {
  long total = 0, watcher = 0;
  std::string parts;
  for (const auto& [name, value] : ticks) {
    if (value == 0) continue;
    if (name.rfind("Xvfb", 0) != 0 && name.rfind("clipboard owner", 0) != 0 && name.rfind("xclip", 0) != 0) {
      total += value;
    }
    if (name.ends_with("thread clipboard-watch")) watcher += value;
    parts += "  " + name + ": " + std::to_string(value) + "\n";
  }
  std::printf("idle, %s, %lld s: %ld ticks of %ld/s in the program and its web processes, %ld beyond the watcher "
              "(aim under 1)\n%s",
              label, static_cast<long long>(kIdleWindow.count()), total, kTicksPerSecond, total - watcher, parts.c_str());
}

}  // namespace

int main() {
  tessel::test::Xvfb x("1280x1024x24");
  X11Client client(x.display());
  tessel::test::TempDir prepared;
  tessel::test::write_history(prepared / "tessel.db", 1000);
  // As many entries as the page shows cards, so that only the history's size differs from 1000.
  tessel::test::TempDir prepared_cards;
  tessel::test::write_history(prepared_cards / "tessel.db", 12);

  // The clipboard holds a short text throughout, as it does on a desktop.
  auto owner = own_clipboard(x, "a short text on the clipboard");

  Series tessel_full, tessel_cards, tessel_empty, bare;
  unsigned width = 800, height = 600;
  std::map<std::string, long> idle_first, idle_short, idle_large, idle_bare;
  // PSS once the first idle minute is over, when start-up's late clean-up has run (last start each).
  long settled_full_kib = 0, settled_bare_kib = 0;
  const int kStarts = starts();
  for (int i = 0; i < kStarts; ++i) {
    // Tessel with 1000 entries; the last start also measures idle.
    tessel::test::TempDir dir;
    place_history(prepared, dir);
    std::function<void(pid_t)> idle;
    if (i == kStarts - 1 && measures_idle()) {
      idle = [&](pid_t pid) {
        const std::vector<std::pair<std::string, pid_t>> xserver = {{"Xvfb", x.pid()}};
        idle_first = idle_ticks(pid, xserver);
        settled_full_kib = total(tree_pss_kib(pid));
        idle_short = idle_ticks(pid, xserver);
        // The large text is served by xclip, in INCR pieces, as a desktop program would.
        owner.reset();
        tessel::test::put_on_x_clipboard(x.display(), std::string(8 << 20, 'x'));
        std::this_thread::sleep_for(5s);  // the watcher records it once
        auto others = xserver;
        for (pid_t server : xclip_servers(x.display())) others.emplace_back("xclip (owner)", server);
        idle_large = idle_ticks(pid, others);
        owner = own_clipboard(x, "a short text on the clipboard");
      };
    }
    const Run full = start_and_watch(client, {program()}, "tessel", dir, x, idle);
    add(tessel_full, full);
    if (full.width) width = full.width, height = full.height;

    tessel::test::TempDir cards;
    place_history(prepared_cards, cards);
    add(tessel_cards, start_and_watch(client, {program()}, "tessel", cards, x));

    tessel::test::TempDir empty;
    add(tessel_empty, start_and_watch(client, {program()}, "tessel", empty, x));

    tessel::test::TempDir bare_dir;
    std::function<void(pid_t)> bare_idle;
    if (i == kStarts - 1 && measures_idle()) {
      bare_idle = [&](pid_t pid) {
        idle_bare = idle_ticks(pid, {{"Xvfb", x.pid()}});
        settled_bare_kib = total(tree_pss_kib(pid));
      };
    }
    add(bare, start_and_watch(client, {BARE_WEB_VIEW, std::to_string(width), std::to_string(height), bare_dir.path().string()},
                              "bare web view", bare_dir, x, bare_idle));
  }
  if (tessel_full.settled.empty() || bare.settled.empty() || tessel_cards.settled.empty() || tessel_empty.settled.empty()) {
    std::printf("the windows never finished painting\n");
    return 1;
  }

  const double full_pss = median(tessel_full.pss), cards_pss = median(tessel_cards.pss);
  const double empty_pss = median(tessel_empty.pss), bare_pss = median(bare.pss);
  const double history_ms = median(tessel_full.settled), first_view_ms = median(tessel_full.header);
  const double bare_ms = median(bare.settled);
  std::printf("window %ux%u, median of %d starts each\n", width, height, kStarts);
  std::printf("memory: Tessel with 1000 entries %.1f MiB PSS, bare window %.1f MiB: %.2fx (aim 1.15x or less)\n",
              full_pss, bare_pss, full_pss / bare_pss);
  std::printf("memory growth from an empty history (%.1f MiB) to 1000 entries: %+.1f MiB (aim: the reply's own bytes, "
              "about 0.2 MiB)\n",
              empty_pss, full_pss - empty_pss);
  std::printf("memory growth from 12 entries (%.1f MiB, the same 12 cards) to 1000 entries: %+.1f MiB (aim: the reply's "
              "own bytes, about 0.2 MiB)\n",
              cards_pss, full_pss - cards_pss);
  std::printf("  by process, MiB: Tessel with 1000 entries: %s; 12 entries: %s; empty: %s; bare window: %s\n",
              pss_parts(tessel_full).c_str(), pss_parts(tessel_cards).c_str(), pss_parts(tessel_empty).c_str(),
              pss_parts(bare).c_str());
  std::printf("start-up: history's cards painted %.0f ms, bare window's page painted %.0f ms: %.2fx (aim 1.3x or less)\n",
              history_ms, bare_ms, history_ms / bare_ms);
  std::printf("first view: finished first view painted %.0f ms, bare window's page painted %.0f ms: %.2fx (aim 1.3x or "
              "less)\n",
              first_view_ms, bare_ms, first_view_ms / bare_ms);
  if (measures_idle() && settled_bare_kib > 0) {
    const double full = settled_full_kib / 1024.0, bare = settled_bare_kib / 1024.0;
    std::printf("memory a minute after painting (the last start of each, one sample): Tessel with 1000 entries %.1f MiB, "
                "bare window %.1f MiB: %.2fx (aim 1.15x or less)\n",
                full, bare, full / bare);
  }
  if (measures_idle()) {
    print_ticks("short text held, first minute after painting", idle_first);
    print_ticks("short text held, the minute after", idle_short);
    print_ticks("bare window, first minute after painting", idle_bare);
    print_ticks("8 MiB text held", idle_large);
  }
  return 0;
}
