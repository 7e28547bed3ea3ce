/*
 * Holds one history database for the whole test program, plus the per-test reset and the reply
 * bookkeeping. history() creates the database on first use and publishes its pool in db::db_pool,
 * which every command test then shares. SetUp resets the tables through that pool. responder()
 * records each reply future it hands out, and TearDown waits on all of them.
 */
#include "command_fixture.h"

#include <chrono>
#include <memory>

#include "db/db_pool.h"

namespace tessel::test {

HistoryDb& CommandTest::history() {
  // The lambda runs once, so db_pool.set is tried only once; a false result means another pool was
  // published first, and it throws.
  static HistoryDb* db = [] {
    static HistoryDb instance;
    if (!db::db_pool.set(instance.shared_pool())) throw std::runtime_error("db_pool was already set");
    return &instance;
  }();
  return *db;
}

void CommandTest::SetUp() {
  HistoryDb& db = history();
  auto connection = db.pool().acquire();
  ASSERT_TRUE(connection) << connection.error().text();
  // Both statements run as one batch on a single pooled connection; the limit is set again
  // afterwards.
  ASSERT_TRUE((*connection)
                  ->execute_batch("DROP TABLE IF EXISTS settings;"
                                  "DELETE FROM clipboard;")
                  .ok());
  db.set_limit(100);
}

void CommandTest::TearDown() {
  for (const auto& reply : replies_due_) {
    EXPECT_EQ(reply.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "a command was still running when the test ended";
  }
}

std::pair<shell::Responder, std::shared_future<shell::CommandReply>> CommandTest::responder() {
  // The promise sits in a shared_ptr, so it lives as long as any copy of the responder; when the
  // last copy goes unanswered, the future holds a broken promise.
  auto promise = std::make_shared<std::promise<shell::CommandReply>>();
  std::shared_future<shell::CommandReply> reply = promise->get_future().share();
  // Recorded so TearDown can wait for this reply.
  replies_due_.push_back(reply);
  return {[promise](shell::CommandReply answer) { promise->set_value(std::move(answer)); }, reply};
}

void CommandTest::exec(const std::string& sql, const std::vector<db::SqlValue>& params) {
  auto done = history().pool().execute(sql, params);
  ASSERT_TRUE(done) << sql << ": " << done.error().text();
}

std::string CommandTest::trigger_sql() {
  return history().text("SELECT sql FROM sqlite_schema WHERE type = 'trigger' AND name = 'cleanup_old_clipboard'");
}

}  // namespace tessel::test
