// The history query's rows read in place from its statement, one at a time, for a writer above
// that turns them into its own text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "db/clipboard_query.h"
#include "db/db_error.h"
#include "db/pool.h"

namespace tessel::db {

// One entry as stored; the texts are valid until the next row and need not be UTF-8.
struct ClipboardRowView {
  std::int64_t id = 0;
  std::string_view content, content_type, created_at, updated_at;
};

using ClipboardRowVisit = void (*)(void* visitor, const ClipboardRowView& row);

// Calls visit(visitor, row) for each entry matching the filter, in the query's order. A row that
// is not an integer and four texts ends the walk with its column's error, after the rows before
// it were visited.
DbStatus visit_clipboard_rows(Pool& pool, const std::optional<ClipboardFilter>& filter, void* visitor,
                              ClipboardRowVisit visit);

// The same with any callable taking a ClipboardRowView, called directly for each row.
template <class Visitor>
DbStatus for_each_clipboard_row(Pool& pool, const std::optional<ClipboardFilter>& filter, Visitor& visitor) {
  return visit_clipboard_rows(pool, filter, &visitor, [](void* self, const ClipboardRowView& row) {
    (*static_cast<Visitor*>(self))(row);
  });
}

}  // namespace tessel::db
