// Insert-or-touch recording.
#include "db/clipboard_history.h"

#include <gtest/gtest.h>

#include <latch>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "db/db_pool.h"
#include "history_db.h"

namespace tessel::db {
namespace {

using test::HistoryDb;

// The three text columns of a clipboard row that the tests compare; the timestamps stay strings,
// which sort like times in the 'YYYY-MM-DD HH:MM:SS' form the tests use.
struct Entry {
  std::string type, created_at, updated_at;
};

// Reads one row by id; on a missing row it records a nonfatal failure and returns empty strings,
// so the calling test goes on and fails on its comparisons instead of dereferencing an empty
// result.
Entry entry(HistoryDb& db, std::int64_t id) {
  auto row = db.pool().fetch_one("SELECT type, created_at, updated_at FROM clipboard WHERE id = ?", {id});
  EXPECT_TRUE(row);
  if (!row) return {};
  return {*row->get_text(0), *row->get_text(1), *row->get_text(2)};
}

TEST(AddClipboardEntry, NewTextGetsANewRow) {
  HistoryDb db;
  auto a = add_clipboard_entry(db.pool(), "alpha", "text");
  // Matching is exact and case-sensitive, so "Alpha" does not touch the "alpha" row and two rows
  // result.
  auto b = add_clipboard_entry(db.pool(), "Alpha", "text");  // case matters
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(db.count(), 2);
  EXPECT_EQ(entry(db, *a).type, "text");
}

TEST(AddClipboardEntry, KnownTextIsTouched) {
  HistoryDb db;
  // Seeded with old times so a touch shows as created_at unchanged while updated_at moves to now.
  std::int64_t id = db.insert("alpha", "2020-01-01 00:00:00", "2020-01-01 00:00:00");
  // The database's own local clock, read just before and after the call in the same format,
  // brackets the new updated_at by plain string comparison.
  const std::string before = db.text("SELECT datetime('now', 'localtime')");
  // A known text recorded with another type keeps its id and row but takes the new type.
  auto again = add_clipboard_entry(db.pool(), "alpha", "image");
  const std::string after = db.text("SELECT datetime('now', 'localtime')");
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, id);
  Entry touched = entry(db, id);
  EXPECT_EQ(touched.created_at, "2020-01-01 00:00:00");
  EXPECT_GE(touched.updated_at, before);
  EXPECT_LE(touched.updated_at, after);
  EXPECT_EQ(touched.type, "image");
  EXPECT_EQ(db.count(), 1);
}

TEST(AddClipboardEntry, EmptyTextIsAnEntryLikeAnyOther) {
  HistoryDb db;
  auto id = add_clipboard_entry(db.pool(), "", "text");
  ASSERT_TRUE(id);
  // The empty string is stored as content like any other text, and recording it again touches the
  // same row.
  EXPECT_EQ(db.text("SELECT content FROM clipboard WHERE id = " + std::to_string(*id)), "");
  EXPECT_EQ(*add_clipboard_entry(db.pool(), "", "text"), *id);
}

TEST(AddClipboardEntry, TypeOutsideTheCheckFailsAndKeepsTheRow) {
  HistoryDb db;
  std::int64_t id = db.insert("alpha", "2020-01-01 00:00:00", "2020-01-01 00:00:01");
  // "video" fails the table's CHECK on type; 275 is the extended SQLite code that the message also
  // carries. The failed touch must leave both type and updated_at as they were.
  auto touched = add_clipboard_entry(db.pool(), "alpha", "video");
  ASSERT_FALSE(touched);
  EXPECT_EQ(touched.error().code, 275);
  EXPECT_TRUE(touched.error().text().starts_with("error returned from database: (code: 275) CHECK constraint failed"))
      << touched.error().text();
  Entry kept = entry(db, id);
  EXPECT_EQ(kept.type, "text");
  EXPECT_EQ(kept.updated_at, "2020-01-01 00:00:01");

  // The same rejection on the insert path adds no row, so the count stays at the one seeded row.
  auto inserted = add_clipboard_entry(db.pool(), "beta", "video");
  ASSERT_FALSE(inserted);
  EXPECT_EQ(inserted.error().code, 275);
  EXPECT_EQ(db.count(), 1);
}

// Logs every row the table gains, to tell an insert from a touch.
void log_inserts(HistoryDb& db) {
  // The trigger and side table go into the file's schema through one pooled connection, so they
  // fire for writes from every connection, including a second pool on the file.
  auto connection = db.pool().acquire();
  ASSERT_TRUE(connection);
  ASSERT_TRUE((*connection)
                  ->execute_batch("CREATE TABLE inserted (id INTEGER);"
                                  "CREATE TRIGGER log_insert AFTER INSERT ON clipboard "
                                  "BEGIN INSERT INTO inserted VALUES (NEW.id); END;")
                  .ok());
}

// With one connection in the pool and callers served in arrival order, both recordings look
// for the text before either could write it if the pair were not one transaction.
TEST(AddClipboardEntry, SecondOfTwoQueuedRecordingsOfANewTextTouchesTheFirstOnesRow) {
  // A single connection forces the two recordings to queue behind each other.
  HistoryDb db({.max_connections = 1});
  log_inserts(db);
  // Both results start as failures, so a thread that never assigns leaves the test failing.
  DbResult<std::int64_t> first = fail(DbError::row_not_found()), second = first;
  {
    // Holding the only connection blocks both threads; waiting for one waiter before starting b
    // makes a arrive first.
    std::optional<PooledConnection> held(db.pool().acquire().value());
    std::thread a([&] { first = add_clipboard_entry(db.pool(), "raced", "text"); });
    test::wait_for_waiters(db.pool(), 1);
    std::thread b([&] { second = add_clipboard_entry(db.pool(), "raced", "image"); });
    test::wait_for_waiters(db.pool(), 2);
    // Releasing the connection lets a run its whole recording, then b.
    held.reset();
    a.join();
    b.join();
  }
  ASSERT_TRUE(first) << first.error().text();
  ASSERT_TRUE(second) << second.error().text();
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(db.scalar("SELECT id FROM clipboard WHERE content = 'raced'"), *first);
  // One logged insert proves b found a's row and only touched it.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM inserted"), 1) << "the second one touched";
  // b ran second, so its type is the one stored.
  EXPECT_EQ(entry(db, *first).type, "image");
}

TEST(AddClipboardEntry, ADeleteQueuedBehindARecordingRunsAfterItsTouch) {
  HistoryDb db({.max_connections = 1});
  std::int64_t id = db.insert("gone", "2020-01-01 00:00:00");
  DbResult<std::int64_t> touched = fail(DbError::row_not_found());
  {
    std::optional<PooledConnection> held(db.pool().acquire().value());
    std::thread recorder([&] { touched = add_clipboard_entry(db.pool(), "gone", "text"); });
    test::wait_for_waiters(db.pool(), 1);
    // The delete also goes through the pool's single connection, so it queues behind the recorder
    // and runs only after the touch has returned the id.
    std::thread deleter([&] { EXPECT_TRUE(db.pool().execute("DELETE FROM clipboard WHERE content = 'gone'")); });
    test::wait_for_waiters(db.pool(), 2);
    held.reset();
    recorder.join();
    deleter.join();
  }
  ASSERT_TRUE(touched);
  EXPECT_EQ(*touched, id);
  EXPECT_EQ(db.count(), 0);
}

// Two pools on one file, as two running instances have: every recording of the same texts at
// once succeeds, each text is inserted once and every recording of it answers that row's id.
TEST(AddClipboardEntry, TwoPoolsOnOneFileRacingTheSameTextsAllSucceed) {
#ifdef _WIN32
  // Under wine the two pools' writers stall on the file's locks for minutes; to be examined on the
  // Windows lane.
  GTEST_SKIP() << "two pools racing one file stall under wine";
#endif
  HistoryDb db;
  // Set well above kTexts, since the final checks expect all 300 texts to be stored.
  db.set_limit(1000);
  log_inserts(db);
  // A second, independent pool on the same file, competing through file locks rather than the
  // first pool's queue.
  auto other = Pool::connect({.filename = db.file()});
  ASSERT_TRUE(other) << other.error().text();
  Pool* pools[] = {&db.pool(), other->get()};

  constexpr int kTexts = 300, kRecorders = 4;
  std::vector<std::vector<DbResult<std::int64_t>>> ids(kRecorders);
  // The latch releases all four recorders together so their recordings overlap.
  std::latch start(kRecorders);
  std::vector<std::thread> recorders;
  for (int r = 0; r < kRecorders; ++r) {
    recorders.emplace_back([&, r] {
      start.arrive_and_wait();
      for (int i = 0; i < kTexts; ++i) {
        // r % 2 puts recorders 0 and 2 on the first pool and 1 and 3 on the other; 0 and 1 record
        // type text, 2 and 3 image, so each text is recorded four times across both pools.
        ids[r].push_back(add_clipboard_entry(*pools[r % 2], "text " + std::to_string(i), r < 2 ? "text" : "image"));
      }
    });
  }
  for (auto& recorder : recorders) recorder.join();

  std::map<std::string, std::int64_t> rows;
  // The third column is 1 when created_at <= updated_at, so no touch may leave updated_at before
  // creation.
  auto stored = db.pool().fetch_all("SELECT content, id, created_at <= updated_at FROM clipboard");
  ASSERT_TRUE(stored) << stored.error().text();
  for (const Row& row : *stored) {
    rows[*row.get_text(0)] = *row.get_int64(1);
    EXPECT_EQ(*row.get_int64(2), 1) << *row.get_text(0);
  }
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kTexts));
  for (int r = 0; r < kRecorders; ++r) {
    for (int i = 0; i < kTexts; ++i) {
      const DbResult<std::int64_t>& id = ids[r][static_cast<std::size_t>(i)];
      ASSERT_TRUE(id) << "recorder " << r << ", text " << i << ": " << id.error().text();
      EXPECT_EQ(*id, rows["text " + std::to_string(i)]) << "recorder " << r << ", text " << i;
    }
  }
  // Exactly 300 logged inserts with 300 distinct ids mean one insert per text and touches for the
  // other recordings.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM inserted"), kTexts) << "one insert per text, the others touched";
  EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT id) FROM inserted"), kTexts);
}

TEST(AddClipboardEntry, FailsWithoutAPublishedPool) {
  // The overload without a pool reads the process-wide db_pool, which must not have been published
  // in this test binary.
  ASSERT_FALSE(db_pool.is_set());
  auto id = add_clipboard_entry("alpha", "text");
  ASSERT_FALSE(id);
  EXPECT_EQ(id.error().text(), "Database not initialized");
}

}  // namespace
}  // namespace tessel::db
