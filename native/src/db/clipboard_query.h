// The history query: every entry matching a filter, newest first by first-seen time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/db_error.h"
#include "db/pool.h"

namespace tessel::db {

// An absent or empty field imposes no condition.
struct ClipboardFilter {
  std::optional<std::string> search_query;  // substring of content, ASCII case folded; % and _ are plain characters
  std::optional<std::string> start_date;    // an instant: its local date is the inclusive lower bound on DATE(updated_at)
  std::optional<std::string> end_date;      // an instant: its local date is the inclusive upper bound
  std::optional<std::string> content_type;  // exact type
};

struct ClipboardItem {
  std::int64_t id = 0;
  std::string content;
  std::string content_type;
  std::string created_at;
  std::string updated_at;

  bool operator==(const ClipboardItem&) const = default;
};

// The statement for the filter and the texts bound to it, in order.
struct ClipboardQuery {
  std::string sql;
  std::vector<SqlValue> params;
};
ClipboardQuery clipboard_history_query(const std::optional<ClipboardFilter>& filter);

// Texts are taken as stored, bytes that are not UTF-8 included: whoever writes them out as
// JSON replaces those.
DbResult<std::vector<ClipboardItem>> get_clipboard_entries(Pool& pool, const std::optional<ClipboardFilter>& filter);
// The same on the pool published in db_pool.
DbResult<std::vector<ClipboardItem>> get_clipboard_entries(const std::optional<ClipboardFilter>& filter);

}  // namespace tessel::db
