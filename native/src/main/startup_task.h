// The start-up task: prepares the data folder, the history database and the settings file, then
// starts the clipboard watcher. Runs on the shared run time while the page loads.
#pragma once

#include "common/result.h"
#include "db/db_error.h"

namespace tessel::app {

// Creates the data folder, opens or creates tessel.db, applies the schema and publishes the pool
// as db_pool. The program's own messages travel as the configuration error.
db::DbStatus init_database();

// Opens settings.json in the data folder and sets trigger_limit to {"value": N}, N being the
// limit the trigger in db_pool's database holds (100 without one); the store saves it a moment
// later. The trigger is left as it is.
Status<> init_settings_store();

// The three steps in order. A failed database or settings step writes one line to standard error
// and ends the process with exit code 1 at once: no exit work runs and nothing is saved.
void startup_task();

}  // namespace tessel::app
