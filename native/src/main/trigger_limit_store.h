// The settings store's copy of the entry limit: `trigger_limit` in settings.json, {"value": N},
// which the page shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "db/db_error.h"
#include "shell/facilities/settings_store.h"

namespace tessel::app {

inline constexpr std::string_view kTriggerLimitKey = "trigger_limit";

// Re-creates the trigger with the new limit and writes {"value": limit} to the settings store
// between the DROP and the CREATE. When the CREATE or the COMMIT fails the store gets its
// previous entry back before the error is returned.
db::DbStatus set_limit_in_trigger_and_store(std::int32_t limit);

// The limit the settings store holds (the store's copy in memory; no database involved).
db::DbResult<std::int32_t> read_limit_in_settings_store();

// Sets the store's `trigger_limit` entry and schedules its save.
void store_set_trigger_limit(shell::SettingsStore& store, shell::SettingsEntries value);

// The settings store of the application-data directory, opened without creating anything.
db::DbResult<std::shared_ptr<shell::SettingsStore>> open_app_settings_store();

}  // namespace tessel::app
