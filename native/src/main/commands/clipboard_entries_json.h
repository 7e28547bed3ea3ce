// The reply of get_clipboard_history: the history query's rows written as the page's JSON array,
// straight from the statement.
#pragma once

#include <optional>
#include <string>

#include "db/clipboard_query.h"
#include "db/db_error.h"
#include "db/pool.h"

namespace tessel::app::commands {

// Appends [{"id":N,"content":S,"content_type":S,"created_at":S,"updated_at":S},...] for the
// entries matching the filter. Texts are taken as stored: bytes that are not UTF-8 become
// U+FFFD. On failure out is left as it was.
db::DbStatus write_clipboard_entries_json(db::Pool& pool, const std::optional<db::ClipboardFilter>& filter,
                                          std::string& out);
// The same on the pool published in db_pool.
db::DbStatus write_clipboard_entries_json(const std::optional<db::ClipboardFilter>& filter, std::string& out);

}  // namespace tessel::app::commands
