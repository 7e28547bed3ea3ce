// The limit trigger's rule, with first-seen times chosen by the test.
#include <gtest/gtest.h>

#include <cstdio>

#include "db/clipboard_history.h"
#include "history_db.h"

namespace tessel::db {
namespace {

using test::HistoryDb;

std::string at_second(int second) {
  char text[32];
  std::snprintf(text, sizeof text, "2024-05-01 %02d:%02d:%02d", 10 + second / 3600, second / 60 % 60, second % 60);
  return text;
}

std::vector<std::string> contents(HistoryDb& db) {
  auto rows = db.pool().fetch_all("SELECT content FROM clipboard ORDER BY id");
  EXPECT_TRUE(rows);
  std::vector<std::string> out;
  if (rows) {
    for (auto& row : *rows) out.push_back(*row.get_text(0));
  }
  return out;
}

// With a limit of 3, the fourth insert goes over it; the oldest second, 10:00:00, holds both a and
// b, so both rows go and only c and d stay, two rows under the limit.
TEST(LimitTrigger, RowsOfTheOldestSecondGoTogether) {
  HistoryDb db;
  db.set_limit(3);
  db.insert("a", "2024-05-01 10:00:00");
  db.insert("b", "2024-05-01 10:00:00");
  db.insert("c", "2024-05-01 10:00:01");
  EXPECT_EQ(db.count(), 3);
  db.insert("d", "2024-05-01 10:00:02");
  EXPECT_EQ(contents(db), (std::vector<std::string>{"c", "d"}));
}

// Lowering the limit removes nothing by itself. With one row per second, each insert adds one row
// and removes one, so the count holds at 100. With two rows per second it removes two, so the
// count falls by one per insert.
TEST(LimitTrigger, LoweredLimitRemovesOneGroupPerInsert) {
  {
    HistoryDb db;
    for (int i = 0; i < 100; ++i) db.insert("row " + std::to_string(i), at_second(i));
    db.set_limit(10);
    db.insert("next", at_second(1000));
    EXPECT_EQ(db.count(), 100);
    EXPECT_EQ(contents(db).front(), "row 1");
  }
  {
    HistoryDb db;  // two rows per second: each insert adds one and removes two
    for (int i = 0; i < 100; ++i) db.insert("row " + std::to_string(i), at_second(i / 2));
    db.set_limit(10);
    for (int k = 1; k <= 5; ++k) {
      db.insert("next " + std::to_string(k), at_second(1000 + k));
      EXPECT_EQ(db.count(), 100 - k);
    }
  }
}

// The row dated an hour before the others is itself the oldest second, so the insert that adds it
// also removes it.
TEST(LimitTrigger, RowFromAClockSetBackIsRemovedAtOnce) {
  HistoryDb db;
  db.set_limit(3);
  db.insert("a", "2024-05-01 10:00:00");
  db.insert("b", "2024-05-01 10:00:01");
  db.insert("c", "2024-05-01 10:00:02");
  db.insert("early", "2024-05-01 09:00:00");
  EXPECT_EQ(contents(db), (std::vector<std::string>{"a", "b", "c"}));
}

// The entry gets the current time, which is older than the two year-2999 rows, so its own row is
// removed at once. The call must still return the new id, last + 1.
TEST(LimitTrigger, RecordingTheOldestRowStillReturnsItsId) {
  HistoryDb db;
  db.set_limit(2);
  db.insert("later 1", "2999-01-01 00:00:00");
  std::int64_t last = db.insert("later 2", "2999-01-01 00:00:01");
  auto id = add_clipboard_entry(db.pool(), "now", "text");
  ASSERT_TRUE(id) << id.error().text();
  EXPECT_EQ(*id, last + 1);
  EXPECT_EQ(contents(db), (std::vector<std::string>{"later 1", "later 2"}));
}

// Deleting the highest id, c, still gives d the id c + 1. After all three rows (a, b, d) are
// cleared, e gets d + 1.
TEST(LimitTrigger, IdsAreNeverReused) {
  HistoryDb db;
  db.insert("a", at_second(0));
  db.insert("b", at_second(1));
  std::int64_t c = db.insert("c", at_second(2));
  ASSERT_TRUE(db.pool().execute("DELETE FROM clipboard WHERE id = ?", {c}));
  std::int64_t d = db.insert("d", at_second(3));
  EXPECT_EQ(d, c + 1);
  auto cleared = db.pool().execute("DELETE FROM clipboard");
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->rows_affected, 3u);
  auto e = add_clipboard_entry(db.pool(), "e", "text");
  ASSERT_TRUE(e);
  EXPECT_EQ(*e, d + 1);
}

}  // namespace
}  // namespace tessel::db
