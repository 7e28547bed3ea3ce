#include "command_fixture.h"

#include "db/db_pool.h"

namespace tessel::test {

HistoryDb& CommandTest::history() {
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
  ASSERT_TRUE((*connection)
                  ->execute_batch("DROP TABLE IF EXISTS settings;"
                                  "DELETE FROM clipboard;")
                  .ok());
  db.set_limit(100);
}

void CommandTest::exec(const std::string& sql, const std::vector<db::SqlValue>& params) {
  auto done = history().pool().execute(sql, params);
  ASSERT_TRUE(done) << sql << ": " << done.error().text();
}

std::string CommandTest::trigger_sql() {
  return history().text("SELECT sql FROM sqlite_schema WHERE type = 'trigger' AND name = 'cleanup_old_clipboard'");
}

}  // namespace tessel::test
