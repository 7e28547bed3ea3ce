/*
 * Runs the start-up steps in a fixed order: make the data folder, open and migrate the history
 * database and publish its pool as db_pool, then copy the limit held by the trigger into the
 * settings store, and finally start the clipboard monitor. ensure_app_data_dir is called by both
 * init steps, so the folder is resolved and created twice. The database step has to come first
 * because the settings step reads the limit from the trigger in that database.
 */
#include "main/startup_task.h"

#include <filesystem>
#include <system_error>

#include "common/process_end.h"
#include "db/db_pool.h"
#include "db/migrator.h"
#include "db/trigger_limit.h"
#include "main/clipboard_watcher.h"
#include "main/trigger_limit_store.h"
#include "config/app_identifier.h"
#include "shell/facilities/app_data_dir.h"
#include "shell/runtime/async_runtime.h"
#include "shell/facilities/settings_store.h"

namespace tessel::app {
namespace {

// The data folder, created with its missing parents.
Result<std::filesystem::path> ensure_app_data_dir() {
  auto dir = shell::app_data_dir(config::kAppIdentifier);
  if (!dir) return fail("Failed to get app data dir: " + dir.error());
  std::error_code error;
  // create_directories reports no error when the folder already exists, so a start after the first
  // one succeeds here.
  std::filesystem::create_directories(*dir, error);
  if (error) return fail("Failed to create app data dir: " + error.message());
  return std::move(*dir);
}

}  // namespace

db::DbStatus init_database() {
  auto dir = ensure_app_data_dir();
  if (!dir) return fail(db::DbError::configuration(dir.error()));

  db::ConnectOptions options;
  options.filename = *dir / "tessel.db";
  options.create_if_missing = true;
  // The pool's upkeep work runs on the shared async runtime's executor.
  auto pool = db::Pool::connect(std::move(options), {.upkeep_executor = shell::global_async_runtime().executor()});
  if (!pool) return fail(std::move(pool.error()));
  if (auto migrated = db::run_migrations(**pool); !migrated) return fail(std::move(migrated.error()));

  if (!db::db_pool.set(std::move(*pool))) return fail(db::DbError::configuration("Failed to set DB pool"));
  return ok_unit;
}

Status<> init_settings_store() {
  auto dir = ensure_app_data_dir();
  if (!dir) return fail(std::move(dir).error());
  auto store = shell::open_settings_store(*dir / shell::kSettingsFileName);
  if (!store) return fail(std::move(store).error());
  // The trigger holds the limit in force; the store's copy is what the page shows.
  auto limit = db::read_limit_in_trigger();
  if (!limit) return fail(limit.error().text());
  // The entry is written on every start, even when it already holds the same limit, and each write
  // schedules a save.
  store_set_trigger_limit(**store, {{"value", *limit}});
  return ok_unit;
}

void startup_task() {
  if (auto db = init_database(); !db) exit_with_error_line(1, "Failed to initialize database: " + db.error().text());
  if (auto store = init_settings_store(); !store) exit_with_error_line(1, "Failed to initialize store: " + store.error());
  start_clipboard_monitor(record_in_history());
}

}  // namespace tessel::app
