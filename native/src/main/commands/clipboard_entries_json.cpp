#include "main/commands/clipboard_entries_json.h"

#include <string_view>

#include "db/clipboard_rows.h"
#include "db/db_pool.h"
#include "main/json_string.h"

namespace tessel::app::commands {

db::DbStatus write_clipboard_entries_json(db::Pool& pool, const std::optional<db::ClipboardFilter>& filter,
                                          std::string& out) {
  const std::size_t mark = out.size();
  out += '[';
  auto append_row = [&out, first = true](const db::ClipboardRowView& row) mutable {
    if (!first) out += ',';
    first = false;
    out += R"({"id":)";
    append_json_integer(out, row.id);
    out += R"(,"content":)";
    append_json_string(out, row.content);
    out += R"(,"content_type":)";
    append_json_string(out, row.content_type);
    out += R"(,"created_at":)";
    append_json_string(out, row.created_at);
    out += R"(,"updated_at":)";
    append_json_string(out, row.updated_at);
    out += '}';
  };
  if (auto walked = db::for_each_clipboard_row(pool, filter, append_row); !walked) {
    out.resize(mark);
    return walked;
  }
  out += ']';
  return ok_unit;
}

db::DbStatus write_clipboard_entries_json(const std::optional<db::ClipboardFilter>& filter, std::string& out) {
  auto pool = db::get_db_pool();
  if (!pool) return fail(std::move(pool.error()));
  return write_clipboard_entries_json(**pool, filter, out);
}

}  // namespace tessel::app::commands
