#include "db/db_pool.h"

namespace tessel::db {

DbPoolCell::~DbPoolCell() { delete slot_.load(std::memory_order_acquire); }

bool DbPoolCell::set(std::shared_ptr<Pool> pool) {
  auto* held = new std::shared_ptr<Pool>(std::move(pool));
  std::shared_ptr<Pool>* expected = nullptr;
  if (slot_.compare_exchange_strong(expected, held, std::memory_order_acq_rel)) return true;
  // Hand the pool back untouched to whoever still holds it: only our copy goes.
  delete held;
  return false;
}

DbResult<std::shared_ptr<Pool>> DbPoolCell::get() const {
  auto* held = slot_.load(std::memory_order_acquire);
  if (!held) return fail(DbError::not_initialized());
  return *held;
}

namespace {
// Leaked on purpose: operations on other threads may still read it while the process exits.
DbPoolCell& db_pool_storage() {
  static DbPoolCell* cell = new DbPoolCell();
  return *cell;
}
}  // namespace

DbPoolCell& db_pool = db_pool_storage();

DbResult<std::shared_ptr<Pool>> get_db_pool() { return db_pool_storage().get(); }

}  // namespace tessel::db
