// Many threads recording into one pool at once. Run under ThreadSanitizer by `make test-tsan`.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "db/clipboard_history.h"
#include "history_db.h"

namespace tessel::db {
namespace {

using namespace std::chrono_literals;

TEST(DbStress, EightThreadsRecordingOnOnePool) {
  test::HistoryDb db;
  constexpr int limit = 40;
  db.set_limit(limit);

  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> recorded{0}, highest_count{0};
  std::mutex mutex;
  std::map<std::string, int> failures;  // text -> how often

  std::vector<std::thread> recorders;
  for (int t = 0; t < 8; ++t) {
    recorders.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t));
      // A small set of texts so that threads touch, insert and race on the same ones.
      std::uniform_int_distribution<int> pick(0, 120);
      while (!stop.load()) {
        auto id = add_clipboard_entry(db.pool(), "text " + std::to_string(pick(random)), "text");
        if (id) {
          recorded.fetch_add(1);
        } else {
          std::lock_guard lock(mutex);
          ++failures[id.error().text()];
        }
      }
    });
  }
  std::thread watcher([&] {
    while (!stop.load()) {
      auto count = db.pool().fetch_one("SELECT COUNT(*) FROM clipboard");
      if (count) {
        std::int64_t n = *count->get_int64(0);
        std::int64_t seen = highest_count.load();
        while (n > seen && !highest_count.compare_exchange_weak(seen, n)) {
        }
      }
      std::this_thread::sleep_for(2ms);
    }
  });

  std::this_thread::sleep_for(3s);
  stop = true;
  for (auto& recorder : recorders) recorder.join();
  watcher.join();

  EXPECT_GT(recorded.load(), 0);
  EXPECT_LE(highest_count.load(), limit);
  EXPECT_LE(db.count(), limit);
  // Recordings of one text at once do not race: each of them succeeds.
  for (const auto& [text, times] : failures) ADD_FAILURE() << text << ": " << times << " times";
  std::printf("recorded %lld, highest count %lld\n", static_cast<long long>(recorded.load()),
              static_cast<long long>(highest_count.load()));
}

}  // namespace
}  // namespace tessel::db
