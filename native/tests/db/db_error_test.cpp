/*
 * Checks that every DbError factory renders a fixed prefix plus its detail through text(), and
 * that a real SQLite failure coming back through the pool is a database-kind error carrying
 * SQLite's extended result code and message. The table-driven case fixes each kind's exact
 * wording; the second case drives failures through a migrated history database.
 */
#include "db/db_error.h"

#include <gtest/gtest.h>

#include "history_db.h"

namespace tessel::db {
namespace {

TEST(DbError, EachKindReadsAsItsText) {
  struct Case {
    DbError error;
    std::string text;
  };
  // Each factory paired with its exact text; the migration kind adds no prefix, and the kinds
  // without arguments have fixed messages.
  const Case cases[] = {
      {DbError::not_initialized(), "Database not initialized"},
      {DbError::configuration("Trigger limit must be between 1 and 1000"),
       "error with configuration: Trigger limit must be between 1 and 1000"},
      {DbError::database(2067, "UNIQUE constraint failed: clipboard.content"),
       "error returned from database: (code: 2067) UNIQUE constraint failed: clipboard.content"},
      {DbError::io("No such file or directory"), "error communicating with database: No such file or directory"},
      {DbError::protocol("expected 2 arguments, got 1"),
       "encountered unexpected or invalid data: expected 2 arguments, got 1"},
      {DbError::row_not_found(), "no rows returned by a query that expected to return at least one row"},
      {DbError::column_index_out_of_bounds(1, 3), "column index out of bounds: the len is 1, but the index is 3"},
      {DbError::column_not_found("idx"), "no column found for name: idx"},
      {DbError::column_decode("0", "unexpected null"), "error occurred while decoding column 0: unexpected null"},
      {DbError::encode("too big"), "error occurred while encoding a value: too big"},
      {DbError::decode("bad"), "error occurred while decoding: bad"},
      {DbError::pool_timed_out(), "pool timed out while waiting for an open connection"},
      {DbError::pool_closed(), "attempted to acquire a connection on a closed pool"},
      {DbError::worker_crashed(), "attempted to communicate with a crashed background worker"},
      {DbError::begin_failed(), "got unexpected connection status after attempting to begin transaction"},
      {DbError::migration("migration 1 was previously applied but has been modified"),
       "migration 1 was previously applied but has been modified"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.text(), c.text);
}

TEST(DbError, SqliteFailuresCarryTheExtendedCodeAndMessage) {
  test::HistoryDb db;
  ASSERT_TRUE(db.pool().execute("INSERT INTO clipboard (content) VALUES ('a')"));

  // The second identical content violates the uniqueness of clipboard.content; the code is the
  // extended one (2067), not SQLite's primary constraint code.
  auto duplicate = db.pool().execute("INSERT INTO clipboard (content) VALUES ('a')");
  ASSERT_FALSE(duplicate);
  EXPECT_EQ(duplicate.error().kind, DbErrorKind::database);
  EXPECT_EQ(duplicate.error().code, 2067);
  EXPECT_EQ(duplicate.error().text(),
            "error returned from database: (code: 2067) UNIQUE constraint failed: clipboard.content");

  // The migrated schema has no settings table, so preparing fails with primary code 1 and SQLite's
  // own message.
  auto missing = db.pool().fetch_all("SELECT value FROM settings WHERE key = ?", {std::string("trigger_limit")});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "error returned from database: (code: 1) no such table: settings");
}

}  // namespace
}  // namespace tessel::db
