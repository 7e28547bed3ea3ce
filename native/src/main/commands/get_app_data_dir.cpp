#include "main/commands/commands.h"
#include "shell/app_data_dir.h"

namespace tessel::app {

shell::CommandReply get_app_data_dir(const shell::CommandCall&) {
  auto dir = shell::app_data_dir();
  if (!dir) return fail(std::move(dir.error()));
  // Bytes that are not UTF-8 are replaced when the reply is written.
  return nlohmann::ordered_json(dir->string());
}

}  // namespace tessel::app
