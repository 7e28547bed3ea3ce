#include "main/commands/commands.h"
#include "platform/clipboard.h"

namespace tessel::app::commands {

shell::CommandReply get_current_clipboard(const shell::CommandCall&) {
  auto text = platform::read_clipboard_text();
  if (!text) return fail(text.error().text());
  return nlohmann::ordered_json(std::move(*text));
}

}  // namespace tessel::app::commands
