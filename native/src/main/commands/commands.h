// The page's nine commands, one handler each. A handler reads its arguments from the call,
// does its work and returns the reply; invoke_handler decides on which thread it runs.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "db/clipboard_query.h"
#include "db/db_error.h"
#include "shell/bridge/command.h"

namespace tessel::app::commands {

// Run on the delivering thread.
shell::CommandReply get_app_data_dir(const shell::CommandCall& call);
shell::CommandReply get_current_clipboard(const shell::CommandCall& call);

// Run as tasks on the shared run time.
shell::CommandReply get_clipboard_history(const shell::CommandCall& call);
shell::CommandReply add_clipboard_item(const shell::CommandCall& call);
shell::CommandReply delete_clipboard_item(const shell::CommandCall& call);
shell::CommandReply clear_clipboard_history(const shell::CommandCall& call);
shell::CommandReply get_trigger_limit(const shell::CommandCall& call);
shell::CommandReply get_trigger_limit_from_store(const shell::CommandCall& call);
shell::CommandReply update_trigger_limit(const shell::CommandCall& call);

// A database operation's outcome as the reply: its value (null for none) or its error's text.
template <class T>
shell::CommandReply db_reply(db::DbResult<T> result) {
  if (!result) return fail(result.error().text());
  if constexpr (std::is_same_v<T, Unit>) {
    return nlohmann::ordered_json(nullptr);
  } else {
    return nlohmann::ordered_json(std::move(*result));
  }
}

// The "filter" argument: an object of the four fields, an array of exactly four, or nothing.
Result<std::optional<db::ClipboardFilter>> read_clipboard_filter(const shell::CommandCall& call);

}  // namespace tessel::app::commands
