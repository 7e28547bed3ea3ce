// get_clipboard_history over 1000 rows end to end through invoke_handler (arguments, query,
// JSON reply text) against a bare sqlite3 step loop writing the same text; and how many file
// writes a burst of 1000 update_trigger_limit calls causes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "command_invoker.h"
#include "db/db_pool.h"
#include "history_db.h"
#include "scoped_env.h"
#include "shell/app_data_dir.h"
#include "shell/settings_store.h"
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

nlohmann::json history_args(bool search) {
  if (!search) return nlohmann::json::object();
  return {{"filter", {{"search_query", kSearch}}}};
}

std::string through_invoke_handler(bool search) {
  return tessel::test::call_text("get_clipboard_history", history_args(search));
}

void append_json_string(std::string& out, const unsigned char* text, int size) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (int i = 0; i < size; ++i) {
    const unsigned char c = text[i];
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// How the bare loop writes its text: by hand, or through the same JSON value the command replies.
enum class Writer { by_hand, json_value };

// The same statement and the same reply text, straight on one connection.
class BareQuery {
 public:
  BareQuery(const std::string& file, bool search, Writer writer = Writer::by_hand) : search_(search), writer_(writer) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot open the database");
    }
    std::string sql = "SELECT id, content, type, created_at, updated_at FROM clipboard WHERE 1=1";
    if (search) sql += " AND content LIKE ?";
    sql += " ORDER BY created_at DESC";
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr);
  }
  ~BareQuery() {
    sqlite3_finalize(stmt_);
    sqlite3_close(db_);
  }

  std::string run() {
    if (search_) {
      const std::string pattern = std::string("%") + kSearch + "%";
      sqlite3_bind_text(stmt_, 1, pattern.c_str(), static_cast<int>(pattern.size()), SQLITE_TRANSIENT);
    }
    if (writer_ == Writer::json_value) return run_json_value();
    static constexpr const char* keys[] = {",\"content\":", ",\"content_type\":", ",\"created_at\":",
                                           ",\"updated_at\":"};
    std::string out = "[";
    bool first = true;
    while (sqlite3_step(stmt_) == SQLITE_ROW) {
      if (!first) out += ',';
      first = false;
      out += "{\"id\":";
      out += std::to_string(sqlite3_column_int64(stmt_, 0));
      for (int column = 1; column <= 4; ++column) {
        out += keys[column - 1];
        append_json_string(out, sqlite3_column_text(stmt_, column), sqlite3_column_bytes(stmt_, column));
      }
      out += '}';
    }
    out += ']';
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
    return rows.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }

  bool search_;
  Writer writer_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

void BM_HistoryThroughInvokeHandler(benchmark::State& state) {
  const bool search = state.range(0) != 0;
  fixture();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = through_invoke_handler(search);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HistoryThroughInvokeHandler)->Arg(0)->Arg(1)->ArgName("search")->Unit(benchmark::kMicrosecond);

void BM_HistoryBareSqlite(benchmark::State& state) {
  const bool search = state.range(0) != 0;
  BareQuery query(fixture().db.file().string(), search);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = query.run();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HistoryBareSqlite)->Arg(0)->Arg(1)->ArgName("search")->Unit(benchmark::kMicrosecond);

void BM_HistoryBareSqliteThroughJsonValue(benchmark::State& state) {
  BareQuery query(fixture().db.file().string(), state.range(0) != 0, Writer::json_value);
  for (auto _ : state) benchmark::DoNotOptimize(query.run());
}
BENCHMARK(BM_HistoryBareSqliteThroughJsonValue)->Arg(0)->Arg(1)->ArgName("search")->Unit(benchmark::kMicrosecond);

void BM_BurstOf1000LimitChanges(benchmark::State& state) {
  fixture();
  auto dir = tessel::shell::app_data_dir();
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

// Both paths must write the same text, or the comparison means nothing.
double time_per_call(const std::function<std::string()>& run, int calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(run());
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / calls;
}

void print_ratio() {
  for (bool search : {false, true}) {
    BareQuery by_hand(fixture().db.file().string(), search, Writer::by_hand);
    BareQuery json_value(fixture().db.file().string(), search, Writer::json_value);
    const std::string ours = through_invoke_handler(search);
    if (ours != by_hand.run() || ours != json_value.run()) {
      throw std::runtime_error("the paths wrote different replies");
    }
    const double command = time_per_call([&] { return through_invoke_handler(search); }, 300);
    const double hand = time_per_call([&] { return by_hand.run(); }, 300);
    const double value = time_per_call([&] { return json_value.run(); }, 300);
    std::cout << "get_clipboard_history, " << (search ? "search" : "no filter") << ", "
              << nlohmann::json::parse(ours).size() << " rows: invoke_handler " << command << " us; bare sqlite3 "
              << "loop writing by hand " << hand << " us (ratio " << command / hand << "), "
              << "through the same JSON value " << value << " us (ratio " << command / value << ")\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  print_ratio();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
