#include "db/clipboard_history.h"

#include "db/db_pool.h"

namespace tessel::db {

DbResult<std::int64_t> add_clipboard_entry(Pool& pool, std::string_view content, std::string_view content_type) {
  auto found = pool.fetch_optional("SELECT id FROM clipboard WHERE content = ?", {std::string(content)});
  if (!found) return fail(std::move(found.error()));
  if (*found) {
    auto id = (*found)->get_int64(0);
    if (!id) return fail(std::move(id.error()));
    auto touched = pool.execute("UPDATE clipboard SET updated_at = datetime('now', 'localtime'), type = ? WHERE id = ?",
                                {std::string(content_type), *id});
    if (!touched) return fail(std::move(touched.error()));
    return *id;
  }
  auto inserted = pool.execute(
      "INSERT INTO clipboard (content, type, created_at, updated_at) "
      "VALUES (?, ?, datetime('now', 'localtime'), datetime('now', 'localtime'))",
      {std::string(content), std::string(content_type)});
  if (!inserted) return fail(std::move(inserted.error()));
  return inserted->last_insert_rowid;
}

DbResult<std::int64_t> add_clipboard_entry(std::string_view content, std::string_view content_type) {
  auto pool = get_db_pool();
  if (!pool) return fail(std::move(pool.error()));
  return add_clipboard_entry(**pool, content, content_type);
}

}  // namespace tessel::db
