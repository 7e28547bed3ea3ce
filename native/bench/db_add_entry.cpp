// add_clipboard_entry against the bare statements it is made of, on the same kind of file.
//
// BM_AddNewText / BM_BareInsert: a text not yet in the history, through the pool (lookup and
// insert, each on a borrowed connection) and as one prepared INSERT on a held connection.
// BM_AddTouchedText / BM_BareUpdate: a text already there (lookup and update) and one prepared
// UPDATE. Before each touch the row's updated_at is set back (untimed), so that every touch
// writes a new value. The ratios are printed at the end; the aim is 2x or less.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "db/clipboard_history.h"
#include "history_db.h"

namespace {

using tessel::db::add_clipboard_entry;
using tessel::test::HistoryDb;

constexpr const char* bare_insert =
    "INSERT INTO clipboard (content, type, created_at, updated_at) "
    "VALUES (?, ?, datetime('now', 'localtime'), datetime('now', 'localtime'))";
constexpr const char* bare_update =
    "UPDATE clipboard SET updated_at = datetime('now', 'localtime'), type = ? WHERE id = ?";

// Sets the row's updated_at back outside the timing, so the next touch changes it.
void age(benchmark::State& state, HistoryDb& db, std::int64_t id) {
  state.PauseTiming();
  auto done = db.pool().execute("UPDATE clipboard SET updated_at = '2000-01-01 00:00:00' WHERE id = ?", {id});
  if (!done) state.SkipWithError(done.error().text().c_str());
  state.ResumeTiming();
}

void BM_AddNewText(benchmark::State& state) {
  HistoryDb db;
  long n = 0;
  for (auto _ : state) {
    auto id = add_clipboard_entry(db.pool(), "new text " + std::to_string(n++), "text");
    if (!id) state.SkipWithError(id.error().text().c_str());
  }
}

void BM_BareInsert(benchmark::State& state) {
  HistoryDb db;
  auto connection = db.pool().acquire().value();
  long n = 0;
  for (auto _ : state) {
    auto done = connection->execute(bare_insert, {"new text " + std::to_string(n++), std::string("text")});
    if (!done) state.SkipWithError(done.error().text().c_str());
  }
}

void BM_AddTouchedText(benchmark::State& state) {
  HistoryDb db;
  const std::int64_t first = add_clipboard_entry(db.pool(), "touched text", "text").value();
  for (auto _ : state) {
    age(state, db, first);
    auto id = add_clipboard_entry(db.pool(), "touched text", "text");
    if (!id) state.SkipWithError(id.error().text().c_str());
  }
}

void BM_BareUpdate(benchmark::State& state) {
  HistoryDb db;
  std::int64_t id = add_clipboard_entry(db.pool(), "touched text", "text").value();
  auto connection = db.pool().acquire().value();
  for (auto _ : state) {
    age(state, db, id);
    auto done = connection->execute(bare_update, {std::string("text"), id});
    if (!done) state.SkipWithError(done.error().text().c_str());
  }
}

BENCHMARK(BM_AddNewText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareInsert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddTouchedText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareUpdate)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* ours, const char* bare) {
    auto a = reporter.times.find(ours), b = reporter.times.find(bare);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
    std::printf("%s / %s: %.2fx (aim: 2x or less)\n", ours, bare, a->second / b->second);
  };
  ratio("BM_AddNewText", "BM_BareInsert");
  ratio("BM_AddTouchedText", "BM_BareUpdate");
  benchmark::Shutdown();
  return 0;
}
