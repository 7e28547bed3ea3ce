#include "main/commands/commands.h"
#include "shell/app_data_dir.h"

namespace tessel::app {

shell::CommandReply get_app_data_dir(const shell::CommandCall&) {
  auto dir = shell::app_data_dir();
  if (!dir) return fail(std::move(dir.error()));
  // Bytes that are not UTF-8 are replaced when the reply is written.
  const std::u8string text = dir->u8string();
  return nlohmann::ordered_json(std::string(text.begin(), text.end()));
}

}  // namespace tessel::app
