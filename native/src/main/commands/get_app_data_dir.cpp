#include "main/commands/commands.h"
#include "platform/path_text.h"
#include "config/app_identifier.h"
#include "shell/facilities/app_data_dir.h"

namespace tessel::app::commands {

shell::CommandReply get_app_data_dir(const shell::CommandCall&) {
  auto dir = shell::app_data_dir(config::kAppIdentifier);
  if (!dir) return fail(std::move(dir.error()));
  return nlohmann::ordered_json(platform::path_text(*dir));
}

}  // namespace tessel::app::commands
