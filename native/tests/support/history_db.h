// A migrated history database in a temporary folder, with a pool on it, for database tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "db/pool.h"
#include "temp_dir.h"

namespace tessel::test {

class HistoryDb {
 public:
  // Connects and applies the migrations; throws if either fails.
  explicit HistoryDb(db::PoolOptions options = {});

  std::filesystem::path file() const { return dir_ / "tessel.db"; }
  db::Pool& pool() { return *pool_; }
  const std::shared_ptr<db::Pool>& shared_pool() { return pool_; }

  // Re-creates the limit trigger with another limit.
  void set_limit(int limit);
  // A row with chosen times; returns its id.
  std::int64_t insert(const std::string& content, const std::string& created_at,
                      const std::string& updated_at = "2020-01-01 00:00:00");
  std::int64_t count();
  // Runs a query that returns one integer.
  std::int64_t scalar(const std::string& sql);
  std::string text(const std::string& sql);

 private:
  TempDir dir_;
  std::shared_ptr<db::Pool> pool_;
};

// Blocks until n callers wait on the pool (a few seconds at most).
void wait_for_waiters(const db::Pool& pool, std::size_t n);

}  // namespace tessel::test
