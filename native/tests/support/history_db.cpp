/*
 * A pooled history database in a temporary folder, migrated before any use. Every database result
 * passes through `expect_ok`, which turns an error into an exception, so the helpers return plain
 * values and a failure ends the test with the database's own error text.
 */
#include "history_db.h"

#include <chrono>
#include <stdexcept>

#include "db/migrator.h"
#include "eventually.h"

namespace tessel::test {
namespace {

template <class T>
T expect_ok(db::DbResult<T> result) {
  if (!result) throw std::runtime_error(result.error().text());
  return std::move(result).value();
}

}  // namespace

HistoryDb::HistoryDb(db::PoolOptions options) {
  // `file()` reads `dir_`, which is declared before `pool_` and so already exists here.
  pool_ = expect_ok(db::Pool::connect({.filename = file()}, options));
  expect_ok(db::run_migrations(*pool_));
}

void HistoryDb::set_limit(int limit) {
  auto connection = expect_ok(pool_->acquire());
  // Replaces the trigger. After each insert, if the table holds more than `limit` rows, it deletes
  // every row sharing the oldest `created_at`. Example: with limit 2 and a third insert, the
  // oldest row goes.
  expect_ok(connection->execute_batch(
      "DROP TRIGGER IF EXISTS cleanup_old_clipboard;"
      "CREATE TRIGGER cleanup_old_clipboard AFTER INSERT ON clipboard BEGIN "
      "DELETE FROM clipboard WHERE created_at = (SELECT MIN(created_at) FROM clipboard) "
      "AND (SELECT COUNT(*) FROM clipboard) > " +
      std::to_string(limit) + "; END;"));
}

std::int64_t HistoryDb::insert(const std::string& content, const std::string& created_at,
                               const std::string& updated_at) {
  auto done = expect_ok(pool_->execute("INSERT INTO clipboard (content, created_at, updated_at) VALUES (?, ?, ?)",
                                       {content, created_at, updated_at}));
  return done.last_insert_rowid;
}

std::int64_t HistoryDb::count() { return scalar("SELECT COUNT(*) FROM clipboard"); }

std::int64_t HistoryDb::scalar(const std::string& sql) {
  // The inner `expect_ok` covers the fetch and the outer one covers reading column 0 as an
  // integer.
  return expect_ok(expect_ok(pool_->fetch_one(sql)).get_int64(0));
}

std::string HistoryDb::text(const std::string& sql) {
  return expect_ok(expect_ok(pool_->fetch_one(sql)).get_text(0));
}

void wait_for_waiters(const db::Pool& pool, std::size_t n) {
  // Polls every millisecond for up to 10 seconds. Throws if fewer than `n` callers ever wait at
  // once.
  if (!eventually([&] { return pool.waiting_count() >= n; }, std::chrono::seconds(10), std::chrono::milliseconds(1))) {
    throw std::runtime_error("callers did not queue up");
  }
}

}  // namespace tessel::test
