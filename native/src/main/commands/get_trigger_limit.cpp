#include "db/trigger_limit.h"
#include "main/commands/commands.h"

namespace tessel::app {

shell::CommandReply get_trigger_limit(const shell::CommandCall&) {
  auto limit = db::read_trigger_limit();
  if (!limit) return fail(limit.error().text());
  return nlohmann::ordered_json(*limit);
}

}  // namespace tessel::app
