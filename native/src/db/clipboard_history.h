// Database operations on the clipboard history table.
#pragma once

#include <cstdint>
#include <string_view>

#include "db/db_error.h"
#include "db/pool.h"

namespace tessel::db {

// Insert-or-touch: a new text gets a new row; a known text keeps its row, id and first-seen
// time and gets a fresh last-seen time and the given type. Returns the row's id. The lookup
// and the insert or touch run in one write transaction, so two recordings of one text at once
// (also from two processes on one file) both succeed: the first inserts, the second touches.
DbResult<std::int64_t> add_clipboard_entry(Pool& pool, std::string_view content, std::string_view content_type);
// The same on the pool published in db_pool ("Database not initialized" while unset).
DbResult<std::int64_t> add_clipboard_entry(std::string_view content, std::string_view content_type);

}  // namespace tessel::db
