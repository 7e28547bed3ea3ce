// Insert-or-touch recording.
#include "db/clipboard_history.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "db/db_pool.h"
#include "history_db.h"

namespace tessel::db {
namespace {

using test::HistoryDb;

struct Entry {
  std::string type, created_at, updated_at;
};

Entry entry(HistoryDb& db, std::int64_t id) {
  auto row = db.pool().fetch_one("SELECT type, created_at, updated_at FROM clipboard WHERE id = ?", {id});
  EXPECT_TRUE(row);
  if (!row) return {};
  return {*row->get_text(0), *row->get_text(1), *row->get_text(2)};
}

TEST(AddClipboardEntry, NewTextGetsANewRow) {
  HistoryDb db;
  auto a = add_clipboard_entry(db.pool(), "alpha", "text");
  auto b = add_clipboard_entry(db.pool(), "Alpha", "text");  // case matters
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(db.count(), 2);
  EXPECT_EQ(entry(db, *a).type, "text");
}

TEST(AddClipboardEntry, KnownTextIsTouched) {
  HistoryDb db;
  std::int64_t id = db.insert("alpha", "2020-01-01 00:00:00", "2020-01-01 00:00:00");
  const std::string before = db.text("SELECT datetime('now', 'localtime')");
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
  EXPECT_EQ(db.text("SELECT content FROM clipboard WHERE id = " + std::to_string(*id)), "");
  EXPECT_EQ(*add_clipboard_entry(db.pool(), "", "text"), *id);
}

TEST(AddClipboardEntry, TypeOutsideTheCheckFailsAndKeepsTheRow) {
  HistoryDb db;
  std::int64_t id = db.insert("alpha", "2020-01-01 00:00:00", "2020-01-01 00:00:01");
  auto touched = add_clipboard_entry(db.pool(), "alpha", "video");
  ASSERT_FALSE(touched);
  EXPECT_EQ(touched.error().code, 275);
  EXPECT_TRUE(touched.error().text().starts_with("error returned from database: (code: 275) CHECK constraint failed"))
      << touched.error().text();
  Entry kept = entry(db, id);
  EXPECT_EQ(kept.type, "text");
  EXPECT_EQ(kept.updated_at, "2020-01-01 00:00:01");

  auto inserted = add_clipboard_entry(db.pool(), "beta", "video");
  ASSERT_FALSE(inserted);
  EXPECT_EQ(inserted.error().code, 275);
  EXPECT_EQ(db.count(), 1);
}

// With one connection in the pool and callers served in arrival order, the statements of
// queued callers interleave in a known order.
TEST(AddClipboardEntry, SecondOfTwoRacingRecordingsFailsOnUnique) {
  HistoryDb db({.max_connections = 1});
  DbResult<std::int64_t> first = fail(DbError::row_not_found()), second = first;
  {
    std::optional<PooledConnection> held(db.pool().acquire().value());
    std::thread a([&] { first = add_clipboard_entry(db.pool(), "raced", "text"); });
    test::wait_for_waiters(db.pool(), 1);
    std::thread b([&] { second = add_clipboard_entry(db.pool(), "raced", "text"); });
    test::wait_for_waiters(db.pool(), 2);
    held.reset();  // both look up before either inserts
    a.join();
    b.join();
  }
  ASSERT_NE(first.ok(), second.ok());
  const DbError& error = first ? second.error() : first.error();
  EXPECT_EQ(error.text(), "error returned from database: (code: 2067) UNIQUE constraint failed: clipboard.content");
  EXPECT_EQ(db.scalar("SELECT id FROM clipboard WHERE content = 'raced'"), first ? *first : *second);
}

TEST(AddClipboardEntry, RowDeletedBetweenLookupAndUpdateStillGivesItsId) {
  HistoryDb db({.max_connections = 1});
  std::int64_t id = db.insert("gone", "2020-01-01 00:00:00");
  DbResult<std::int64_t> touched = fail(DbError::row_not_found());
  {
    std::optional<PooledConnection> held(db.pool().acquire().value());
    std::thread recorder([&] { touched = add_clipboard_entry(db.pool(), "gone", "text"); });
    test::wait_for_waiters(db.pool(), 1);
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

TEST(AddClipboardEntry, FailsWithoutAPublishedPool) {
  ASSERT_FALSE(db_pool.is_set());
  auto id = add_clipboard_entry("alpha", "text");
  ASSERT_FALSE(id);
  EXPECT_EQ(id.error().text(), "Database not initialized");
}

}  // namespace
}  // namespace tessel::db
