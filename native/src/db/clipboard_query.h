// The history query: every entry matching a filter, newest first by first-seen time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/db_error.h"
#include "db/pool.h"

namespace tessel::db {

// An absent or empty field imposes no condition.
struct ClipboardFilter {
  std::optional<std::string> search_query;  // substring of content, ASCII case folded; % and _ are plain characters
  std::optional<std::string> start_date;    // inclusive lower bound on DATE(updated_at): a local date or time, or a
                                            // UTC moment (Z, an offset, 'now') taken at its local date
  std::optional<std::string> end_date;      // inclusive upper bound, read the same way
  std::optional<std::string> content_type;  // exact type
};

// The statement for the filter and the texts bound to it, in order.
struct ClipboardQuery {
  std::string sql;
  std::vector<SqlValue> params;
};
ClipboardQuery clipboard_history_query(const std::optional<ClipboardFilter>& filter);

}  // namespace tessel::db
