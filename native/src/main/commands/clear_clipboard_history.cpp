#include "db/clipboard_removal.h"
#include "main/commands/commands.h"

namespace tessel::app::commands {

shell::CommandReply clear_clipboard_history(const shell::CommandCall&) {
  return db_reply(db::clear_clipboard_entries());
}

}  // namespace tessel::app::commands
