#include "db/clipboard_history.h"
#include "main/command_args.h"
#include "main/commands/commands.h"

namespace tessel::app::commands {

shell::CommandReply add_clipboard_item(const shell::CommandCall& call) {
  const CommandArgs args(call);
  // Read in place: the text may be large, and the call outlives the recording.
  auto content = args.required("content", read_string_view);
  if (!content) return fail(std::move(content.error()));
  auto content_type = args.optional("contentType", read_string_view);
  if (!content_type) return fail(std::move(content_type.error()));
  return db_reply(db::add_clipboard_entry(*content, content_type->value_or("text")));
}

}  // namespace tessel::app::commands
