/*
 * Keeps the settings store's trigger_limit entry in step with the limit trigger.
 * set_limit_in_trigger_and_store gives recreate_limit_trigger a callback that opens the store,
 * remembers the old entry and writes the new one; when the trigger change then fails, the old
 * entry is put back. read_limit_in_settings_store reads the entry back and narrows it to 32 bits.
 */
#include "main/trigger_limit_store.h"

#include <limits>
#include <optional>

#include "db/trigger_limit.h"
#include "config/app_identifier.h"
#include "shell/facilities/app_data_dir.h"

namespace tessel::app {

using db::DbError;

db::DbResult<std::shared_ptr<shell::SettingsStore>> open_app_settings_store() {
  auto dir = shell::app_data_dir(config::kAppIdentifier);
  if (!dir) return fail(DbError::configuration("Failed to get app data dir: " + dir.error()));
  auto store = shell::open_settings_store(*dir / shell::kSettingsFileName);
  if (!store) return fail(DbError::configuration("Failed to access store: " + store.error()));
  return std::move(*store);
}

void store_set_trigger_limit(shell::SettingsStore& store, shell::SettingsEntries value) {
  store.set(kTriggerLimitKey, std::move(value));  // schedules the debounced save
}

db::DbStatus set_limit_in_trigger_and_store(std::int32_t limit) {
  std::shared_ptr<shell::SettingsStore> store;
  std::optional<shell::SettingsEntries> previous;
  const shell::SettingsEntries written = {{"value", limit}};
  // The callback captures by reference, and store and previous are set only while it runs, so
  // store stays null when the callback never ran or failed to open the store.
  db::DbStatus changed = db::recreate_limit_trigger(limit, [&]() -> db::DbStatus {
    auto opened = open_app_settings_store();
    if (!opened) return fail(std::move(opened.error()));
    store = std::move(*opened);
    previous = store->get(kTriggerLimitKey);
    store_set_trigger_limit(*store, written);
    return ok_unit;
  });
  // The old trigger is back in force, so the store goes back to the value that matches it,
  // unless another change has written the store since.
  if (!changed && store) {
    const auto current = store->get(kTriggerLimitKey);
    if (current && *current == written) {
      // With no previous entry the key is erased rather than written, so the store looks as it did
      // before this call.
      if (previous) store_set_trigger_limit(*store, std::move(*previous));
      else store->erase(kTriggerLimitKey);
    }
  }
  return changed;
}

db::DbResult<std::int32_t> read_limit_in_settings_store() {
  auto store = open_app_settings_store();
  if (!store) return fail(std::move(store.error()));
  const auto entry = (*store)->get(kTriggerLimitKey);
  if (!entry) return fail(DbError::configuration("trigger_limit not found in store"));
  const shell::SettingsEntries* value = nullptr;
  if (entry->is_object()) {
    if (auto it = entry->find("value"); it != entry->end()) value = &*it;
  }
  // The value is held as int64 before the narrowing: 4294967396 (2^32 + 100) ends as 100, and
  // 2147483648 ends as -2147483648.
  std::int64_t n;
  // Signed integers are taken directly, and unsigned ones only up to INT64_MAX, so 2^63 or more, a
  // float, a string or a missing "value" all reach the error branch.
  if (value && value->is_number_integer() && !value->is_number_unsigned()) {
    n = value->get<std::int64_t>();
  } else if (value && value->is_number_unsigned() &&
             value->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    n = static_cast<std::int64_t>(value->get<std::uint64_t>());
  } else {
    return fail(DbError::configuration("trigger_limit is not a valid number"));
  }
  // The low 32 bits, as a signed number.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(n)));
}

}  // namespace tessel::app
