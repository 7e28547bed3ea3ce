#include "db/trigger_limit.h"
#include "main/commands/commands.h"

namespace tessel::app::commands {

shell::CommandReply get_trigger_limit_from_store(const shell::CommandCall&) {
  return db_reply(db::read_trigger_limit_from_store());
}

}  // namespace tessel::app::commands
