#include "db/clipboard_query.h"

#include <algorithm>
#include <string_view>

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

// Whether DATE() reads the bound as a UTC moment: a time with a trailing Z or [+-]HH:MM, 'now', or a
// Julian day number. Those take the local conversion; a bare date or time is already local.
bool names_utc_moment(std::string_view bound) {
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!bound.empty() && is_space(bound.back())) bound.remove_suffix(1);
  while (!bound.empty() && is_space(bound.front())) bound.remove_prefix(1);
  if (bound.empty()) return false;
  if (bound.back() == 'Z' || bound.back() == 'z') return true;
  auto digit = [&](std::size_t i) { return bound[i] >= '0' && bound[i] <= '9'; };
  const std::size_t n = bound.size();
  if (n >= 6 && (bound[n - 6] == '+' || bound[n - 6] == '-') && digit(n - 5) && digit(n - 4) && bound[n - 3] == ':' &&
      digit(n - 2) && digit(n - 1)) {
    return true;
  }
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
  if (n == 3 && lower(bound[0]) == 'n' && lower(bound[1]) == 'o' && lower(bound[2]) == 'w') return true;
  return std::ranges::all_of(bound, [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) &&
         std::ranges::count(bound, '.') <= 1 && bound != ".";
}

// The condition's right-hand side for one date bound.
const char* local_date_of(const std::string& bound) {
  return names_utc_moment(bound) ? "DATE(?, 'localtime')" : "DATE(?)";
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
      query.sql += std::string(" AND DATE(updated_at) >= ") + local_date_of(*filter->start_date);
      query.params.emplace_back(*filter->start_date);
    }
    if (given(filter->end_date)) {
      query.sql += std::string(" AND DATE(updated_at) <= ") + local_date_of(*filter->end_date);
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
