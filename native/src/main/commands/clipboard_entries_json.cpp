#include "db/clipboard_entries_json.h"

#include <sqlite3.h>

#include "db/json_string.h"
#include "db/db_pool.h"

namespace tessel::db {
namespace {

constexpr int kTextColumns = 4;  // content, type, created_at, updated_at after the id
constexpr std::string_view kKeys[kTextColumns] = {R"(,"content":)", R"(,"content_type":)", R"(,"created_at":)",
                                                  R"(,"updated_at":)"};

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

void append_row(std::string& out, const Statement& statement) {
  out += R"({"id":)";
  append_json_integer(out, statement.column_int64(0));
  for (int i = 1; i <= kTextColumns; ++i) {
    out += kKeys[i - 1];
    append_json_string(out, statement.column_text(i));
  }
  out += '}';
}

}  // namespace

DbStatus write_clipboard_entries_json(Pool& pool, const std::optional<ClipboardFilter>& filter, std::string& out) {
  const ClipboardQuery query = clipboard_history_query(filter);
  auto connection = pool.acquire();
  if (!connection) return fail(std::move(connection.error()));
  auto statement = (*connection)->prepare(query.sql);
  if (!statement) return fail(std::move(statement.error()));
  if (auto bound = statement->bind(query.params); !bound) return fail(std::move(bound.error()));
  const std::size_t mark = out.size();
  out += '[';
  while (true) {
    auto stepped = statement->step();
    if (!stepped || (*stepped && !readable(*statement))) {
      DbError error = stepped ? row_error(*statement) : std::move(stepped.error());
      out.resize(mark);
      return fail(std::move(error));
    }
    if (!*stepped) break;
    if (out.size() != mark + 1) out += ',';
    append_row(out, *statement);
  }
  out += ']';
  return ok_unit;
}

DbStatus write_clipboard_entries_json(const std::optional<ClipboardFilter>& filter, std::string& out) {
  auto pool = get_db_pool();
  if (!pool) return fail(std::move(pool.error()));
  return write_clipboard_entries_json(**pool, filter, out);
}

}  // namespace tessel::db
