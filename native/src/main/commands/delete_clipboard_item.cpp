#include "db/clipboard_removal.h"
#include "main/command_args.h"
#include "main/commands/commands.h"

namespace tessel::app::commands {

shell::CommandReply delete_clipboard_item(const shell::CommandCall& call) {
  auto id = CommandArgs(call).required("id", read_i64);
  if (!id) return fail(std::move(id.error()));
  return db_reply(db::delete_clipboard_entry(*id));
}

}  // namespace tessel::app::commands
