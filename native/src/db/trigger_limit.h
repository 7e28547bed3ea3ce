// The entry limit: the number inside trigger cleanup_old_clipboard (its copy in the settings file
// is main/trigger_limit_store.h's).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/db_error.h"
#include "db/pool.h"

namespace tessel::db {

inline constexpr std::int32_t kMinTriggerLimit = 1;
inline constexpr std::int32_t kMaxTriggerLimit = 1000;
inline constexpr std::int32_t kDefaultTriggerLimit = 100;  // the migration's

// The CREATE TRIGGER statement for a limit.
std::string trigger_definition(std::int32_t limit);

// Re-creates the trigger with the new limit in one transaction, running `between` after the DROP
// and before the CREATE; a failure of `between` rolls the transaction back and is returned.
DbStatus recreate_limit_trigger(std::int32_t limit, const std::function<DbStatus()>& between);

// The limit written in a CREATE TRIGGER text of cleanup_old_clipboard (the migration's or one
// from trigger_definition); nothing when the text holds no limit within the bounds above.
std::optional<std::int32_t> limit_in_trigger_sql(std::string_view sql);

// The limit of the trigger kept in the database: the default when there is no such trigger or
// its text holds no limit.
DbResult<std::int32_t> read_limit_in_trigger();

// The limit in a table `settings` (key, value), which this program never creates.
DbResult<std::int32_t> read_limit_in_settings_table();

// A 32-bit decimal integer with an optional sign and nothing else.
Result<std::int32_t> parse_i32(std::string_view text);

}  // namespace tessel::db
