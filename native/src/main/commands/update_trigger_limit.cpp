#include "db/trigger_limit.h"
#include "main/command_args.h"
#include "main/commands/commands.h"

namespace tessel::app {

shell::CommandReply update_trigger_limit(const shell::CommandCall& call) {
  auto limit = CommandArgs(call).required("newLimit", read_i32);
  if (!limit) return fail(std::move(limit.error()));
  if (auto set = db::set_trigger_limit(*limit); !set) return fail(set.error().text());
  return nlohmann::ordered_json(nullptr);
}

}  // namespace tessel::app
