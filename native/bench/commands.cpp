// get_clipboard_history over 1000 rows along the page's real reply path (invoke_handler with the
// date filter the page always sends, the query, the reply text and the bridge's answer) against
// two bare sqlite3 step loops writing the same answer text with the program's JSON string writer:
// one growing its text as it goes, one writing into a buffer reserved beforehand. And how many
// file writes a burst of 1000 update_trigger_limit calls causes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "command_invoker.h"
#include "db/clipboard_query.h"
#include "db/db_pool.h"
#include "history_db.h"
#include "main/json_string.h"
#include "scoped_env.h"
#include "config/app_identifier.h"
#include "shell/facilities/app_data_dir.h"
#include "shell/bridge/bridge_message.h"
#include "shell/facilities/settings_store.h"
#include "temp_dir.h"

namespace {

using namespace std::chrono_literals;
using tessel::test::HistoryDb;

constexpr const char* kSearch = "needle";

struct Fixture {
  tessel::test::TempDir home;
  tessel::test::ScopedEnv env{home.xdg_environment()};
  HistoryDb db;

  Fixture() {
    db.set_limit(1000);
    for (int i = 0; i < 1000; ++i) {
      std::string content = "clipboard entry " + std::to_string(i) + " \xC3\xA9t\xC3\xA9 \"quoted\" text\n";
      if (i % 10 == 0) content += kSearch;
      content += std::string(static_cast<std::size_t>(20 + i % 60), 'x');
      char created[32];
      std::snprintf(created, sizeof created, "2024-01-%02d %02d:%02d:%02d", 1 + i / 100, (i / 60) % 24, i % 60, i % 60);
      db.insert(content, created, created);
    }
    if (!tessel::db::db_pool.set(db.shared_pool())) throw std::runtime_error("db_pool already set");
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The page always sends its date range (every fixture row lies inside it) and the search text
// when one is typed.
constexpr const char* kStartDate = "2023-12-31T23:00:00.000Z";
constexpr const char* kEndDate = "2024-01-31T22:59:59.999Z";

nlohmann::json history_filter(bool search) {
  nlohmann::json filter = {{"start_date", kStartDate}, {"end_date", kEndDate}};
  if (search) filter["search_query"] = kSearch;
  return filter;
}

tessel::db::ClipboardFilter filter_record(bool search) {
  tessel::db::ClipboardFilter filter;
  filter.start_date = kStartDate;
  filter.end_date = kEndDate;
  if (search) filter.search_query = kSearch;
  return filter;
}

// The text the page's script receives.
std::string through_the_bridge(bool search) {
  auto outcome = tessel::test::invoke_command("get_clipboard_history", {{"filter", history_filter(search)}});
  if (!outcome.reply) throw std::runtime_error("no reply");
  return tessel::shell::bridge_reply_json(std::move(*outcome.reply));
}

// How the bare loop writes its text: growing it as it goes, into a buffer reserved beforehand,
// or through one JSON value.
enum class Writer { growing, reserved, json_value };

// The command's own statement and the same answer text, straight on one connection.
class BareQuery {
 public:
  BareQuery(const std::string& file, bool search, Writer writer) : writer_(writer) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot open the database");
    }
    const auto query = tessel::db::clipboard_history_query(filter_record(search));
    if (sqlite3_prepare_v2(db_, query.sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot prepare the query");
    }
    for (std::size_t i = 0; i < query.params.size(); ++i) {
      const auto& text = std::get<std::string>(query.params[i]);
      sqlite3_bind_text(stmt_, static_cast<int>(i + 1), text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    if (writer_ == Writer::reserved) buffer_.reserve(4 * 1024 * 1024);
  }
  ~BareQuery() {
    sqlite3_finalize(stmt_);
    sqlite3_close(db_);
  }

  // Returns the answer text; the reserved writer's stays in its buffer.
  const std::string& run() {
    if (writer_ == Writer::json_value) {
      buffer_ = run_json_value();
      return buffer_;
    }
    static constexpr const char* keys[] = {",\"content\":", ",\"content_type\":", ",\"created_at\":",
                                           ",\"updated_at\":"};
    if (writer_ == Writer::growing) buffer_ = std::string();
    const auto text = [&](int column) {
      return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)),
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    };
    std::string& out = buffer_;
    out.clear();
    out += "{\"ok\":true,\"value\":[";
    bool first = true;
    while (sqlite3_step(stmt_) == SQLITE_ROW) {
      if (!first) out += ',';
      first = false;
      out += "{\"id\":";
      tessel::app::append_json_integer(out, sqlite3_column_int64(stmt_, 0));
      for (int column = 1; column <= 4; ++column) {
        out += keys[column - 1];
        tessel::app::append_json_string(out, text(column));
      }
      out += '}';
    }
    out += "]}";
    sqlite3_reset(stmt_);
    return out;
  }

 private:
  std::string run_json_value() {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    const auto text = [&](int column) {
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)),
                         static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    };
    while (sqlite3_step(stmt_) == SQLITE_ROW) {
      rows.push_back({{"id", sqlite3_column_int64(stmt_, 0)},
                      {"content", text(1)},
                      {"content_type", text(2)},
                      {"created_at", text(3)},
                      {"updated_at", text(4)}});
    }
    sqlite3_reset(stmt_);
    const nlohmann::ordered_json answer = {{"ok", true}, {"value", std::move(rows)}};
    return answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }

  Writer writer_;
  std::string buffer_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// The history cases and their floors run as repeated pieces in a shuffled order (see main), so that
// a change in the machine's load meets each of them alike; the ratios take the medians.
void history_runs(benchmark::internal::Benchmark* bench) {
  bench->Arg(0)->Arg(1)->ArgName("search")->Unit(benchmark::kMicrosecond)->UseRealTime();
  bench->Repetitions(9)->ReportAggregatesOnly(true);
}

void BM_HistoryThroughTheBridge(benchmark::State& state) {
  const bool search = state.range(0) != 0;
  fixture();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = through_the_bridge(search);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HistoryThroughTheBridge)->Apply(history_runs);

void bare(benchmark::State& state, Writer writer) {
  BareQuery query(fixture().db.file().string(), state.range(0) != 0, writer);
  for (auto _ : state) benchmark::DoNotOptimize(query.run());
}
void BM_HistoryBareGrowing(benchmark::State& state) { bare(state, Writer::growing); }
void BM_HistoryBareReserved(benchmark::State& state) { bare(state, Writer::reserved); }
void BM_HistoryBareThroughJsonValue(benchmark::State& state) { bare(state, Writer::json_value); }
BENCHMARK(BM_HistoryBareGrowing)->Apply(history_runs);
BENCHMARK(BM_HistoryBareReserved)->Apply(history_runs);
BENCHMARK(BM_HistoryBareThroughJsonValue)->Apply(history_runs);

void BM_BurstOf1000LimitChanges(benchmark::State& state) {
  fixture();
  auto dir = tessel::shell::app_data_dir(tessel::config::kAppIdentifier);
  auto store = *tessel::shell::open_settings_store(*dir / "settings.json");
  std::uint64_t writes = 0;
  for (auto _ : state) {
    const std::uint64_t before = store->saves_written();
    for (int i = 1; i <= 1000; ++i) {
      tessel::test::call_text("update_trigger_limit", {{"newLimit", i}});
    }
    state.PauseTiming();
    // Let the debounced save run, then long enough to see any later one.
    while (store->saves_written() == before) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(300ms);
    writes += store->saves_written() - before;
    state.ResumeTiming();
  }
  state.counters["file_writes_per_burst"] =
      benchmark::Counter(static_cast<double>(writes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BurstOf1000LimitChanges)->Iterations(3)->Unit(benchmark::kMillisecond);

// What one reply holds: its rows and its bytes.
struct ReplySize {
  std::size_t rows = 0, bytes = 0;
};

// Every path must write the same text, or the comparison means nothing.
std::map<bool, ReplySize> check_same_replies() {
  std::map<bool, ReplySize> sizes;
  for (bool search : {false, true}) {
    BareQuery growing(fixture().db.file().string(), search, Writer::growing);
    BareQuery reserved(fixture().db.file().string(), search, Writer::reserved);
    BareQuery json_value(fixture().db.file().string(), search, Writer::json_value);
    const std::string ours = through_the_bridge(search);
    if (ours != growing.run() || ours != reserved.run() || ours != json_value.run()) {
      throw std::runtime_error("the paths wrote different replies");
    }
    sizes[search] = {nlohmann::json::parse(ours)["value"].size(), ours.size()};
  }
  return sizes;
}

// The usual console table, and the median wall time per call of each repeated case kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The command's path against each floor, for the runs the filter let through.
  void print_ratios(const std::map<bool, ReplySize>& sizes) const {
    for (bool search : {false, true}) {
      const auto time = [&](const std::string& name) {
        auto found = times_.find(name + "/search:" + (search ? "1" : "0"));
        return found == times_.end() ? 0.0 : found->second;
      };
      const double command = time("BM_HistoryThroughTheBridge"), grown = time("BM_HistoryBareGrowing"),
                   tight = time("BM_HistoryBareReserved"), value = time("BM_HistoryBareThroughJsonValue");
      if (command == 0 || grown == 0 || tight == 0 || value == 0) continue;
      std::printf(
          "get_clipboard_history, date range%s, %zu rows, %zu bytes: through the bridge %.0f us; bare sqlite3 loop growing its text "
          "%.0f us (ratio %.2fx, aim 1.5x or less), into a reserved buffer %.0f us (ratio %.2fx), through one JSON "
          "value %.0f us (ratio %.2fx)\n",
          search ? " and search" : "", sizes.at(search).rows, sizes.at(search).bytes, command, grown,
          command / grown, tight, command / tight, value, command / value);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Shuffled repetitions unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  if (std::none_of(args.begin(), args.end(), [](const char* arg) {
        return std::string_view(arg).starts_with("--benchmark_enable_random_interleaving");
      })) {
    args.insert(args.begin() + 1, interleave.data());
  }
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::map<bool, ReplySize> sizes = check_same_replies();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios(sizes);
  benchmark::Shutdown();
  return 0;
}
