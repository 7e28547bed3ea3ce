#include "main/command_args.h"
#include "main/commands/commands.h"
#include "main/trigger_limit_store.h"

namespace tessel::app::commands {

shell::CommandReply update_trigger_limit(const shell::CommandCall& call) {
  auto limit = CommandArgs(call).required("newLimit", read_i32);
  if (!limit) return fail(std::move(limit.error()));
  return db_reply(set_limit_in_trigger_and_store(*limit));
}

}  // namespace tessel::app::commands
