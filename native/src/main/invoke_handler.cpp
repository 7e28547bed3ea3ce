#include "main/invoke_handler.h"

#include <exception>
#include <string_view>
#include <utility>

#include "main/commands/commands.h"
#include "shell/runtime/async_runtime.h"

namespace tessel::app {
namespace {

enum class Runs { at_once, as_task };

struct Command {
  std::string_view name;
  Runs runs;
  shell::CommandReply (*handler)(const shell::CommandCall&);
};

constexpr Command kCommands[] = {
    {"get_app_data_dir", Runs::at_once, commands::get_app_data_dir},
    {"get_current_clipboard", Runs::at_once, commands::get_current_clipboard},
    {"get_clipboard_history", Runs::as_task, commands::get_clipboard_history},
    {"add_clipboard_item", Runs::as_task, commands::add_clipboard_item},
    {"delete_clipboard_item", Runs::as_task, commands::delete_clipboard_item},
    {"clear_clipboard_history", Runs::as_task, commands::clear_clipboard_history},
    {"get_trigger_limit", Runs::as_task, commands::get_trigger_limit},
    {"get_trigger_limit_from_store", Runs::as_task, commands::get_trigger_limit_from_store},
    {"update_trigger_limit", Runs::as_task, commands::update_trigger_limit},
};

// Byte for byte; a name whose length no command has is turned down without comparing text.
const Command* find_command(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name.size() == name.size() && command.name == name) return &command;
  }
  return nullptr;
}

// A handler that throws still answers, with the exception's text.
shell::CommandReply run(const Command& command, const shell::CommandCall& call) {
  try {
    return command.handler(call);
  } catch (const std::exception& error) {
    return fail(std::string(error.what()));
  }
}

}  // namespace

bool invoke_handler(shell::Invoke& invoke) {
  const Command* command = find_command(invoke.call.name);
  if (!command) return false;
  shell::Responder reply = std::exchange(invoke.reply, nullptr);
  if (command->runs == Runs::at_once) {
    reply(run(*command, invoke.call));
    return true;
  }
  shell::global_async_runtime().spawn(
      [command, call = std::move(invoke.call), reply = std::move(reply)]() { reply(run(*command, call)); });
  return true;
}

}  // namespace tessel::app
