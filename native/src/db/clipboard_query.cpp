#include "db/clipboard_query.h"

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

}  // namespace tessel::db
