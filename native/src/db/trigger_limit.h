// The entry limit: the number inside trigger cleanup_old_clipboard, with a copy under
// `trigger_limit` in the settings file that the page shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/db_error.h"
#include "db/pool.h"
#include "shell/settings_store.h"

namespace tessel::db {

inline constexpr std::int32_t kMinTriggerLimit = 1;
inline constexpr std::int32_t kMaxTriggerLimit = 1000;
inline constexpr std::int32_t kDefaultTriggerLimit = 100;  // the migration's
inline constexpr std::string_view kTriggerLimitKey = "trigger_limit";

// The CREATE TRIGGER statement for a limit.
std::string trigger_definition(std::int32_t limit);

// Re-creates the trigger with the new limit in one transaction and writes {"value": limit} to
// the settings store between the DROP and the CREATE. When the CREATE or the COMMIT fails the
// store gets its previous entry back before the error is returned.
DbStatus set_trigger_limit(std::int32_t limit);

// The limit written in a CREATE TRIGGER text of cleanup_old_clipboard (the migration's or one
// from trigger_definition); nothing when the text holds no limit from 1 to 1000.
std::optional<std::int32_t> limit_in_trigger_sql(std::string_view sql);

// The limit of the trigger kept in the database: the default when there is no such trigger or
// its text holds no limit.
DbResult<std::int32_t> read_limit_in_force();

// The limit the settings store holds (the store's copy in memory; no database involved).
DbResult<std::int32_t> read_trigger_limit_from_store();

// The limit in a table `settings` (key, value), which this program never creates.
DbResult<std::int32_t> read_trigger_limit();

// Sets the store's `trigger_limit` entry and schedules its save.
void store_set_trigger_limit(shell::SettingsStore& store, shell::SettingsEntries value);

// The settings store of the application-data directory, opened without creating anything.
DbResult<std::shared_ptr<shell::SettingsStore>> open_app_settings_store();

// A 32-bit decimal integer with an optional sign and nothing else.
Result<std::int32_t> parse_i32(std::string_view text);

}  // namespace tessel::db
