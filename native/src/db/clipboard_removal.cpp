/*
 * Deletes clipboard history rows, one by id or all at once, and returns how many rows went; each
 * operation takes a given pool or first fetches the process-wide one, failing with that lookup's
 * error before any statement runs.
 */
#include "db/clipboard_removal.h"

#include "db/db_pool.h"

namespace tessel::db {
namespace {

// Keeps only the affected-row count, passing any execute error through unchanged.
DbResult<std::uint64_t> rows_deleted(DbResult<ExecuteResult> done) {
  if (!done) return fail(std::move(done.error()));
  return done->rows_affected;
}

}  // namespace

DbResult<std::uint64_t> delete_clipboard_entry(Pool& pool, std::int64_t id) {
  return rows_deleted(pool.execute("DELETE FROM clipboard WHERE id = ?", {id}));
}

DbResult<std::uint64_t> delete_clipboard_entry(std::int64_t id) {
  auto pool = get_db_pool();
  if (!pool) return fail(std::move(pool.error()));
  return delete_clipboard_entry(**pool, id);
}

DbResult<std::uint64_t> clear_clipboard_entries(Pool& pool) { return rows_deleted(pool.execute("DELETE FROM clipboard")); }

DbResult<std::uint64_t> clear_clipboard_entries() {
  auto pool = get_db_pool();
  if (!pool) return fail(std::move(pool.error()));
  return clear_clipboard_entries(**pool);
}

}  // namespace tessel::db
