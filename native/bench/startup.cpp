// Process start to the history database being ready (db_pool set) and to the watcher's first pass
// (the text found on the clipboard is in tessel.db), watched from outside the real program.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "child_process.h"
#include "db_file.h"
#include "history_file.h"
#include "program_environment.h"
#include "x_clipboard.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using tessel::test::DbFile;

// Whether the process holds the file open: the pool keeps its first connection.
bool holds_open(pid_t pid, const fs::path& file) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (fs::read_symlink(fd.path(), error) == file) return true;
  }
  return false;
}

// The pool is published right after the schema migration commits on its connection.
bool database_ready(pid_t pid, const fs::path& file) {
  if (!holds_open(pid, file)) return false;
  try {
    DbFile db(file);
    return db.scalar("SELECT count(*) FROM tessel_migrations WHERE version = 1 AND success") == 1;
  } catch (const std::exception&) {
    return false;
  }
}

bool recorded(const fs::path& file, const std::string& text) {
  try {
    DbFile db(file);
    return db.scalar("SELECT count(*) FROM clipboard WHERE content = '" + text + "'") == 1;
  } catch (const std::exception&) {
    return false;
  }
}

// Arg 0: a fresh account; 1: an existing database of 1000 entries.
void BM_Startup(benchmark::State& state) {
  const bool existing = state.range(0) == 1;
  tessel::test::Xvfb x;
  tessel::test::TempDir prepared;
  if (existing) tessel::test::write_history(prepared / "tessel.db", 1000);

  double db_ms = 0;
  int iteration = 0;
  for (auto _ : state) {
    tessel::test::TempDir dir;
    const fs::path data = dir / "home/.local/share/com.tessel.dev";
    const fs::path file = data / "tessel.db";
    if (existing) {
      fs::create_directories(data);
      fs::copy_file(prepared / "tessel.db", file);
    }
    const std::string text = "benchmark text " + std::to_string(++iteration);
    tessel::test::put_on_x_clipboard(x.display(), text);

    const auto start = Clock::now();
    tessel::test::ChildProcess program({TESSEL_BINARY}, tessel::test::program_environment(dir, x), dir / "output.txt");
    while (!database_ready(program.pid(), file) && Clock::now() - start < 60s) std::this_thread::sleep_for(500us);
    const auto ready = Clock::now();
    while (!recorded(file, text) && Clock::now() - start < 60s) std::this_thread::sleep_for(500us);
    const auto first_pass = Clock::now();
    if (first_pass - start >= 60s) {
      state.SkipWithError("the program never recorded the clipboard");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(first_pass - start).count());
    db_ms += std::chrono::duration<double, std::milli>(ready - start).count();
  }
  state.counters["db_pool_set_ms"] = benchmark::Counter(db_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Startup)
    ->ArgName("existing_1000_rows")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
