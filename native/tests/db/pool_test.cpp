/*
 * Tests the connection pool on temporary files: a connection opened at connect and more opened on
 * demand up to a limit, timeouts, first-come service of waiters, the settings applied to each
 * connection, idle and lifetime upkeep, closing, transactions, the per-connection statement cache,
 * row decoding errors, and the set-once pool cell. Threads are ordered with wait_for_waiters,
 * which waits until a given number of callers are queued in acquire, so arrival order is fixed
 * before the held connection is released.
 */
#include "db/pool.h"

#include <gtest/gtest.h>

#include <asio/executor_work_guard.hpp>

#include <mutex>
#include <optional>
#include <thread>

#include "db/db_pool.h"
#include "eventually.h"
#include "history_db.h"
#include "temp_dir.h"

namespace tessel::db {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

// Opens pool.db in dir with the given options and records a nonfatal failure with the error text.
std::shared_ptr<Pool> connect(const TempDir& dir, PoolOptions options = {}) {
  auto pool = Pool::connect({.filename = dir / "pool.db"}, options);
  EXPECT_TRUE(pool) << pool.error().text();
  return *pool;
}

TEST(Pool, ConnectOpensOneConnectionAndKeepsItIdle) {
  TempDir dir;
  auto pool = connect(dir);
  // Connect opens one connection at once and leaves it idle.
  EXPECT_EQ(pool->size(), 1u);
  EXPECT_EQ(pool->idle_count(), 1u);
}

TEST(Pool, LendsAtMostTenAndTimesOutBeyond) {
  TempDir dir;
  auto pool = connect(dir, {.acquire_timeout = 200ms});
  std::vector<PooledConnection> lent;
  // Ten lent connections; the pool opened each on demand.
  for (int i = 0; i < 10; ++i) lent.push_back(pool->acquire().value());
  EXPECT_EQ(pool->size(), 10u);

  // The eleventh waits for acquire_timeout (200 ms), fails, and leaves no waiter queued.
  auto eleventh = pool->acquire();
  ASSERT_FALSE(eleventh);
  EXPECT_EQ(eleventh.error().text(), "pool timed out while waiting for an open connection");
  EXPECT_EQ(pool->waiting_count(), 0u);

  std::optional<DbResult<PooledConnection>> waited;
  std::thread waiter([&] { waited.emplace(pool->acquire()); });
  test::wait_for_waiters(*pool, 1);
  // Returning one hands it straight to the waiter, so the size stays 10 and no connection is
  // opened.
  lent.pop_back();
  waiter.join();
  EXPECT_TRUE(*waited);
  EXPECT_EQ(pool->size(), 10u);
}

TEST(Pool, ServesWaitersInArrivalOrder) {
  TempDir dir;
  auto pool = connect(dir, {.max_connections = 1});
  std::optional<PooledConnection> held(pool->acquire().value());
  std::mutex mutex;
  std::vector<int> served;
  std::vector<std::thread> callers;
  for (int i = 0; i < 6; ++i) {
    callers.emplace_back([&, i] {
      auto connection = pool->acquire();
      ASSERT_TRUE(connection);
      std::lock_guard lock(mutex);
      served.push_back(i);
    });
    // Each caller is queued before the next starts, fixing the arrival order 0 to 5.
    test::wait_for_waiters(*pool, static_cast<std::size_t>(i + 1));
  }
  // Releasing the one connection starts a chain: each caller returns it on exit to the next in
  // line.
  held.reset();
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(served, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(Pool, EveryConnectionHasTheConnectSettings) {
  TempDir dir;
  auto pool = connect(dir);
  std::vector<PooledConnection> lent;
  for (int i = 0; i < 3; ++i) lent.push_back(pool->acquire().value());
  for (auto& connection : lent) {
    EXPECT_EQ(*connection->fetch_one("PRAGMA foreign_keys")->get_int64(0), 1);
    // Each connection carries a 5000 ms busy timeout and the delete journal mode.
    EXPECT_EQ(*connection->fetch_one("PRAGMA busy_timeout")->get_int64(0), 5000);
    EXPECT_EQ(*connection->fetch_one("PRAGMA journal_mode")->get_text(0), "delete");
  }
}

// One worker thread running an io_context, for the pool's upkeep.
class UpkeepThread {
 public:
  // The work guard keeps run() from returning while no work is queued; members are initialized in
  // declaration order, so the context exists before the guard and the thread use it.
  UpkeepThread() : work_(asio::make_work_guard(context_)), worker_([this] { context_.run(); }) {}
  // Dropping the guard and stopping the context lets run() return so the join does not hang.
  ~UpkeepThread() {
    work_.reset();
    context_.stop();
    worker_.join();
  }
  asio::io_context::executor_type executor() { return context_.get_executor(); }

 private:
  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread worker_;
};

TEST(Pool, UpkeepClosesIdleConnections) {
  TempDir dir;
  UpkeepThread upkeep;
  auto pool = connect(dir, {.idle_timeout = 50ms, .upkeep_executor = upkeep.executor()});
  { auto a = pool->acquire(), b = pool->acquire(); }
  EXPECT_EQ(pool->size(), 2u);
  // Polled every 5 ms for up to 10 s until upkeep has closed both connections after 50 ms idle.
  EXPECT_TRUE(test::eventually([&] { return pool->size() == 0; }, 10s, 5ms));
  EXPECT_TRUE(pool->acquire());  // opens a new one on demand
}

TEST(Pool, ConnectionPastItsLifetimeIsNotLentAgain) {
  TempDir dir;
  // With no idle timeout only the 100 ms lifetime can retire the connection.
  auto pool = connect(dir, {.idle_timeout = std::nullopt, .max_lifetime = 100ms});
  std::optional<PooledConnection> first(pool->acquire().value());
  const auto opened = (*first)->opened_at();
  ASSERT_TRUE(test::eventually([&] { return std::chrono::steady_clock::now() - opened > 100ms; }, 10s, 5ms));
  first.reset();  // returned after its lifetime: closed
  EXPECT_EQ(pool->size(), 0u);
  auto second = pool->acquire();
  ASSERT_TRUE(second);
  // A later opened_at shows a new connection was opened instead of the old one being lent.
  EXPECT_GT((*second)->opened_at(), opened);
}

TEST(Pool, ClosedPoolRefusesCallers) {
  TempDir dir;
  auto pool = connect(dir, {.max_connections = 1});
  std::optional<PooledConnection> held(pool->acquire().value());
  std::optional<DbResult<PooledConnection>> waited;
  std::thread waiter([&] { waited.emplace(pool->acquire()); });
  test::wait_for_waiters(*pool, 1);
  // Closing wakes the queued waiter with the closed-pool error; the held connection is closed when
  // it is returned afterward.
  pool->close();
  waiter.join();
  EXPECT_EQ(waited->error().text(), "attempted to acquire a connection on a closed pool");
  held.reset();
  EXPECT_EQ(pool->size(), 0u);
}

TEST(Pool, TransactionCommitsOrRollsBack) {
  TempDir dir;
  auto pool = connect(dir);
  ASSERT_TRUE(pool->execute("CREATE TABLE t (v INTEGER)"));
  // The callback runs on one connection; on success it commits and passes the callback's value on,
  // here the 2 changed rows.
  auto committed = pool->transaction([](Connection& c) -> DbResult<std::uint64_t> {
    auto done = c.execute("INSERT INTO t VALUES (?), (?)", {std::int64_t{1}, std::int64_t{2}});
    if (!done) return fail(std::move(done.error()));
    return c.changes();
  });
  ASSERT_TRUE(committed);
  EXPECT_EQ(*committed, 2u);

  // A failing callback rolls back its delete and passes its own error through unchanged.
  auto rolled_back = pool->transaction([](Connection& c) -> DbStatus {
    EXPECT_TRUE(c.execute("DELETE FROM t"));
    return fail(DbError::configuration("Trigger limit must be between 1 and 1000"));
  });
  ASSERT_FALSE(rolled_back);
  EXPECT_EQ(rolled_back.error().text(), "error with configuration: Trigger limit must be between 1 and 1000");
  EXPECT_EQ(*pool->fetch_one("SELECT COUNT(*) FROM t")->get_int64(0), 2);

  // Beginning a second transaction on a connection already inside one fails with the begin error.
  auto nested = pool->transaction([](Connection& c) { return c.transaction([](Connection&) -> DbStatus { return ok_unit; }); });
  ASSERT_FALSE(nested);
  EXPECT_EQ(nested.error().text(), "got unexpected connection status after attempting to begin transaction");
}

TEST(Pool, ConnectionReturnedInsideATransactionIsRolledBack) {
  TempDir dir;
  auto pool = connect(dir, {.max_connections = 1});
  ASSERT_TRUE(pool->execute("CREATE TABLE t (v INTEGER)"));
  {
    auto c = pool->acquire();
    // The connection goes back to the pool with BEGIN still open; the pool rolls it back, so the
    // insert is gone.
    ASSERT_TRUE((*c)->execute_batch("BEGIN; INSERT INTO t VALUES (1);"));
  }
  EXPECT_EQ(*pool->fetch_one("SELECT COUNT(*) FROM t")->get_int64(0), 0);
}

TEST(Statements, AreCachedPerConnectionUpToTheCapacity) {
  TempDir dir;
  auto pool = connect(dir, {.max_connections = 1});
  auto c = pool->acquire().value();
  // 150 distinct texts leave the cache at its capacity of 100.
  for (int i = 0; i < 150; ++i) ASSERT_TRUE(c->fetch_one("SELECT " + std::to_string(i)));
  EXPECT_EQ(c->cached_statement_count(), 100u);

  // The same text twice at once: the second use gets its own statement.
  auto outer = c->prepare("SELECT ?");
  ASSERT_TRUE(outer && outer->bind({std::int64_t{1}}) && *outer->step());
  auto inner = c->fetch_one("SELECT ?", {std::string("two")});
  ASSERT_TRUE(inner);
  EXPECT_EQ(*inner->get_text(0), "two");
  EXPECT_EQ(*outer->row().get_int64(0), 1);
}

TEST(Statements, ReportBadParametersAndColumns) {
  TempDir dir;
  auto pool = connect(dir);
  // Two placeholders with one bound value are reported before running.
  auto mismatch = pool->execute("SELECT ?, ?", {std::int64_t{1}});
  ASSERT_FALSE(mismatch);
  EXPECT_EQ(mismatch.error().text(), "encountered unexpected or invalid data: expected 2 arguments, got 1");

  auto none = pool->fetch_one("SELECT 1 WHERE 0");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text(), "no rows returned by a query that expected to return at least one row");

  // A text column, a NULL, a one-byte blob, and a text cast from a byte that is not valid UTF-8.
  auto row = pool->fetch_one("SELECT 'x' AS id, NULL AS n, x'ff' AS b, CAST(x'ff' AS TEXT) AS bad");
  ASSERT_TRUE(row);
  // Columns looked up by name appear quoted in errors; columns looked up by index appear bare.
  EXPECT_EQ(row->get_int64("id").error().text(),
            "error occurred while decoding column \"id\": mismatched types; expected INTEGER, found TEXT");
  EXPECT_EQ(row->get_text(1).error().text(),
            "error occurred while decoding column 1: unexpected null; try decoding as an optional");
  EXPECT_EQ(row->get_int64(7).error().text(), "column index out of bounds: the len is 4, but the index is 7");
  EXPECT_EQ(row->get_text("nope").error().text(), "no column found for name: nope");
  EXPECT_EQ(row->get_text("bad").error().text(), "error occurred while decoding column \"bad\": invalid UTF-8");
  EXPECT_EQ(*row->get_blob("b"), Blob{0xff});
}

TEST(DbPoolCell, IsSetOnceAndReadWithoutWaiting) {
  DbPoolCell cell;
  EXPECT_EQ(cell.get().error().text(), "Database not initialized");
  TempDir dir;
  auto first = connect(dir);
  auto second = Pool::connect({.filename = dir / "other.db"}).value();
  // The first set wins; a later set is refused and the stored pool stays the first.
  EXPECT_TRUE(cell.set(first));
  EXPECT_FALSE(cell.set(second));
  EXPECT_EQ(cell.get().value(), first);
}

TEST(DbPoolCell, ProcessCellStartsUnset) {
  // Nothing in this binary publishes the process-wide cell, so it reads as unset.
  EXPECT_EQ(get_db_pool().error().text(), "Database not initialized");
}

}  // namespace
}  // namespace tessel::db
