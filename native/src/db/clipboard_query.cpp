#include "db/clipboard_query.h"

namespace tessel::db {
namespace {

bool given(const std::optional<std::string>& field) { return field && !field->empty(); }

}  // namespace

ClipboardQuery clipboard_history_query(const std::optional<ClipboardFilter>& filter) {
  ClipboardQuery query{"SELECT id, content, type, created_at, updated_at FROM clipboard WHERE 1=1", {}};
  if (filter) {
    if (given(filter->search_query)) {
      query.sql += " AND content LIKE ?";
      query.params.emplace_back("%" + *filter->search_query + "%");
    }
    if (given(filter->start_date)) {
      query.sql += " AND DATE(updated_at) >= DATE(?)";
      query.params.emplace_back(*filter->start_date);
    }
    if (given(filter->end_date)) {
      query.sql += " AND DATE(updated_at) <= DATE(?)";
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
