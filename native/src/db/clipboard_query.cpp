#include "db/clipboard_query.h"

#include "db/db_pool.h"

namespace tessel::db {
namespace {

bool given(const std::optional<std::string>& field) { return field && !field->empty(); }

// The text as a LIKE pattern that matches only itself, with a backslash as the escape.
std::string like_literal(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// A text column as stored; only a value that is no text at all is a decode failure.
DbResult<std::string> stored_text(Row& row, std::size_t index) {
  if (index < row.size()) {
    if (const auto* text = std::get_if<std::string>(&row.value(index))) return *text;
  }
  return row.get_text(index);
}

DbResult<ClipboardItem> item_from_row(Row& row) {
  ClipboardItem item;
  auto id = row.get_int64("id");
  if (!id) return fail(std::move(id.error()));
  item.id = *id;
  std::string* fields[] = {&item.content, &item.content_type, &item.created_at, &item.updated_at};
  for (std::size_t i = 0; i < 4; ++i) {
    auto text = stored_text(row, i + 1);
    if (!text) return fail(std::move(text.error()));
    *fields[i] = std::move(*text);
  }
  return item;
}

}  // namespace

ClipboardQuery clipboard_history_query(const std::optional<ClipboardFilter>& filter) {
  ClipboardQuery query{"SELECT id, content, type, created_at, updated_at FROM clipboard WHERE 1=1", {}};
  if (filter) {
    if (given(filter->search_query)) {
      query.sql += " AND content LIKE ? ESCAPE '\\'";
      query.params.emplace_back("%" + like_literal(*filter->search_query) + "%");
    }
    if (given(filter->start_date)) {
      query.sql += " AND DATE(updated_at) >= DATE(?, 'localtime')";
      query.params.emplace_back(*filter->start_date);
    }
    if (given(filter->end_date)) {
      query.sql += " AND DATE(updated_at) <= DATE(?, 'localtime')";
      query.params.emplace_back(*filter->end_date);
    }
    if (given(filter->content_type)) {
      query.sql += " AND type = ?";
      query.params.emplace_back(*filter->content_type);
    }
  }
  query.sql += " ORDER BY created_at DESC";
  return query;
}

DbResult<std::vector<ClipboardItem>> get_clipboard_entries(Pool& pool, const std::optional<ClipboardFilter>& filter) {
  const ClipboardQuery query = clipboard_history_query(filter);
  auto rows = pool.fetch_all(query.sql, query.params);
  if (!rows) return fail(std::move(rows.error()));
  std::vector<ClipboardItem> items;
  items.reserve(rows->size());
  for (Row& row : *rows) {
    auto item = item_from_row(row);
    if (!item) return fail(std::move(item.error()));
    items.push_back(std::move(*item));
  }
  return items;
}

DbResult<std::vector<ClipboardItem>> get_clipboard_entries(const std::optional<ClipboardFilter>& filter) {
  auto pool = get_db_pool();
  if (!pool) return fail(std::move(pool.error()));
  return get_clipboard_entries(**pool, filter);
}

}  // namespace tessel::db
