// Telling a history entry apart from the same entry cut short at its first NUL byte, as a web
// engine that hands texts on as C strings puts it on the clipboard.
#pragma once

#include <string_view>

#include "db/db_error.h"
#include "db/pool.h"

namespace tessel::db {

// Whether text is no entry's content but the bytes before the first NUL byte of one.
DbResult<bool> is_nul_cut_of_entry(Pool& pool, std::string_view text);

}  // namespace tessel::db
