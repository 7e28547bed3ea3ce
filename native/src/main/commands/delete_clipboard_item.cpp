#include "db/clipboard_removal.h"
#include "main/command_args.h"
#include "main/commands/commands.h"

namespace tessel::app {

shell::CommandReply delete_clipboard_item(const shell::CommandCall& call) {
  auto id = CommandArgs(call).required("id", read_i64);
  if (!id) return fail(std::move(id.error()));
  auto deleted = db::delete_clipboard_entry(*id);
  if (!deleted) return fail(deleted.error().text());
  return nlohmann::ordered_json(*deleted);
}

}  // namespace tessel::app
