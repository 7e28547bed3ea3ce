#include "db/clipboard_rows.h"

#include <sqlite3.h>

namespace tessel::db {
namespace {

constexpr int kTextColumns = 4;  // content, type, created_at, updated_at after the id

// Why a row whose columns are not an integer and four texts cannot be read.
DbError row_error(Statement& statement) {
  const Row row = statement.row();
  if (auto id = row.get_int64("id"); !id) return std::move(id.error());
  // Texts count as stored, valid UTF-8 or not; only a value that is no text at all fails.
  for (int i = 1; i <= kTextColumns; ++i) {
    if (statement.column_type(i) == SQLITE_TEXT) continue;
    if (auto text = row.get_text(static_cast<std::size_t>(i)); !text) return std::move(text.error());
  }
  return DbError::protocol("unexpected row");
}

bool readable(const Statement& statement) {
  if (statement.column_count() != 1 + kTextColumns || statement.column_type(0) != SQLITE_INTEGER) return false;
  for (int i = 1; i <= kTextColumns; ++i) {
    if (statement.column_type(i) != SQLITE_TEXT) return false;
  }
  return true;
}

}  // namespace

DbStatus visit_clipboard_rows(Pool& pool, const std::optional<ClipboardFilter>& filter, void* visitor,
                              ClipboardRowVisit visit) {
  const ClipboardQuery query = clipboard_history_query(filter);
  auto connection = pool.acquire();
  if (!connection) return fail(std::move(connection.error()));
  auto statement = (*connection)->prepare(query.sql);
  if (!statement) return fail(std::move(statement.error()));
  if (auto bound = statement->bind(query.params); !bound) return fail(std::move(bound.error()));
  while (true) {
    auto stepped = statement->step();
    if (!stepped) return fail(std::move(stepped.error()));
    if (!*stepped) return ok_unit;
    if (!readable(*statement)) return fail(row_error(*statement));
    visit(visitor, ClipboardRowView{.id = statement->column_int64(0),
                                    .content = statement->column_text(1),
                                    .content_type = statement->column_text(2),
                                    .created_at = statement->column_text(3),
                                    .updated_at = statement->column_text(4)});
  }
}

}  // namespace tessel::db
