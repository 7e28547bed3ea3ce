#include "main/commands/commands.h"
#include "main/trigger_limit_store.h"

namespace tessel::app::commands {

shell::CommandReply get_trigger_limit_from_store(const shell::CommandCall&) {
  return db_reply(read_limit_in_settings_store());
}

}  // namespace tessel::app::commands
