// The process-wide handle of the connection pool: set once by the start-up task, read by every
// database operation.
#pragma once

#include <atomic>
#include <memory>

#include "db/db_error.h"
#include "db/pool.h"

namespace tessel::db {

// A set-once cell. Reading never takes a lock or blocks.
class DbPoolCell {
 public:
  DbPoolCell() = default;
  ~DbPoolCell();
  DbPoolCell(const DbPoolCell&) = delete;
  DbPoolCell& operator=(const DbPoolCell&) = delete;

  // False (and the pool is left alone) when the cell is already set.
  bool set(std::shared_ptr<Pool> pool);
  // The pool, or the not-initialised error while unset.
  DbResult<std::shared_ptr<Pool>> get() const;
  bool is_set() const { return slot_.load(std::memory_order_acquire) != nullptr; }

 private:
  std::atomic<std::shared_ptr<Pool>*> slot_{nullptr};
};

// Never destroyed before the process ends.
extern DbPoolCell& db_pool;

DbResult<std::shared_ptr<Pool>> get_db_pool();

}  // namespace tessel::db
