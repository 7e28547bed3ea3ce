// The history query's rows written straight from the statement as the page's JSON array.
#pragma once

#include <optional>
#include <string>

#include "db/clipboard_query.h"
#include "db/db_error.h"
#include "db/pool.h"

namespace tessel::db {

// Appends [{"id":N,"content":S,"content_type":S,"created_at":S,"updated_at":S},...] for the
// entries matching the filter. Texts are taken as stored: bytes that are not UTF-8 become
// U+FFFD. On failure out is left as it was.
DbStatus write_clipboard_entries_json(Pool& pool, const std::optional<ClipboardFilter>& filter, std::string& out);
// The same on the pool published in db_pool.
DbStatus write_clipboard_entries_json(const std::optional<ClipboardFilter>& filter, std::string& out);

}  // namespace tessel::db
