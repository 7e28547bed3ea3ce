#include "db/clipboard_removal.h"
#include "main/commands/commands.h"

namespace tessel::app {

shell::CommandReply clear_clipboard_history(const shell::CommandCall&) {
  auto deleted = db::clear_clipboard_entries();
  if (!deleted) return fail(deleted.error().text());
  return nlohmann::ordered_json(*deleted);
}

}  // namespace tessel::app
