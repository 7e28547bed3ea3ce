#include "db/trigger_limit.h"

#include <limits>

#include "db/db_pool.h"
#include "shell/app_data_dir.h"

namespace tessel::db {

std::string trigger_definition(std::int32_t limit) {
  return "CREATE TRIGGER cleanup_old_clipboard AFTER INSERT ON clipboard\n"
         "        BEGIN\n"
         "          DELETE FROM clipboard WHERE \n"
         "            created_at = (SELECT MIN(created_at) FROM clipboard) \n"
         "            AND (SELECT COUNT(*) FROM clipboard) > " +
         std::to_string(limit) +
         ";\n"
         "        END;";
}

DbResult<std::shared_ptr<shell::SettingsStore>> open_app_settings_store() {
  auto dir = shell::app_data_dir();
  if (!dir) return fail(DbError::configuration("Failed to get app data dir: " + dir.error()));
  auto store = shell::open_settings_store(*dir / shell::kSettingsFileName);
  if (!store) return fail(DbError::configuration("Failed to access store: " + store.error()));
  return std::move(*store);
}

void store_set_trigger_limit(shell::SettingsStore& store, shell::SettingsEntries value) {
  store.set(kTriggerLimitKey, std::move(value));  // schedules the debounced save
}

DbStatus set_trigger_limit(std::int32_t limit) {
  auto pool = get_db_pool();
  if (!pool) return fail(std::move(pool.error()));
  if (limit < kMinTriggerLimit || limit > kMaxTriggerLimit) {
    return fail(DbError::configuration("Trigger limit must be between 1 and 1000"));
  }
  return (*pool)->transaction([limit](Connection& connection) -> DbStatus {
    if (auto dropped = connection.execute("DROP TRIGGER IF EXISTS cleanup_old_clipboard"); !dropped) {
      return fail(std::move(dropped.error()));
    }
    const std::string definition = trigger_definition(limit);
    auto store = open_app_settings_store();
    if (!store) return fail(std::move(store.error()));
    store_set_trigger_limit(**store, {{"value", limit}});
    return connection.execute_batch(definition);
  });
}

DbResult<std::int32_t> read_trigger_limit_from_store() {
  auto store = open_app_settings_store();
  if (!store) return fail(std::move(store.error()));
  const auto entry = (*store)->get(kTriggerLimitKey);
  if (!entry) return fail(DbError::configuration("trigger_limit not found in store"));
  const shell::SettingsEntries* value = nullptr;
  if (entry->is_object()) {
    if (auto it = entry->find("value"); it != entry->end()) value = &*it;
  }
  std::int64_t n;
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

Result<std::int32_t> parse_i32(std::string_view text) {
  if (text.empty()) return fail("cannot parse integer from empty string");
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
    if (text.empty()) return fail("invalid digit found in string");
  }
  std::int64_t n = 0;  // grows towards the sign, so the smallest value parses too
  for (char c : text) {
    if (c < '0' || c > '9') return fail("invalid digit found in string");
    n = n * 10 + (negative ? -(c - '0') : (c - '0'));
    if (n > std::numeric_limits<std::int32_t>::max()) return fail("number too large to fit in target type");
    if (n < std::numeric_limits<std::int32_t>::min()) return fail("number too small to fit in target type");
  }
  return static_cast<std::int32_t>(n);
}

DbResult<std::int32_t> read_trigger_limit() {
  auto pool = get_db_pool();
  if (!pool) return fail(std::move(pool.error()));
  auto row = (*pool)->fetch_one("SELECT value FROM settings WHERE key = 'trigger_limit'");
  if (!row) return fail(std::move(row.error()));
  auto text = row->get_text(0);
  if (!text) return fail(std::move(text.error()));
  auto limit = parse_i32(*text);
  if (!limit) return fail(DbError::configuration("Invalid trigger limit value: " + limit.error()));
  return *limit;
}

}  // namespace tessel::db
