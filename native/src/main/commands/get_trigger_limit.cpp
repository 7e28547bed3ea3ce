#include "db/trigger_limit.h"
#include "main/commands/commands.h"

namespace tessel::app::commands {

shell::CommandReply get_trigger_limit(const shell::CommandCall&) {
  return db_reply(db::read_limit_in_settings_table());
}

}  // namespace tessel::app::commands
