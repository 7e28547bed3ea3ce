// Removing entries from the clipboard history: one by id, or all of them.
#pragma once

#include <cstdint>

#include "db/db_error.h"
#include "db/pool.h"

namespace tessel::db {

// The number of rows deleted: 0 or 1 (an unknown id is no error).
DbResult<std::uint64_t> delete_clipboard_entry(Pool& pool, std::int64_t id);
DbResult<std::uint64_t> delete_clipboard_entry(std::int64_t id);

// The number of rows deleted.
DbResult<std::uint64_t> clear_clipboard_entries(Pool& pool);
DbResult<std::uint64_t> clear_clipboard_entries();

}  // namespace tessel::db
