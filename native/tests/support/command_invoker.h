// Calls the program's commands through invoke_handler the way the page does, and waits for the
// reply.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <thread>

#include "shell/bridge/command.h"

namespace tessel::test {

struct CommandOutcome {
  bool taken = false;
  std::optional<shell::CommandReply> reply;  // empty when not taken or not answered in time
  bool answered_before_return = false;
  std::thread::id answered_on;
};

CommandOutcome invoke_command(const std::string& name, nlohmann::json args = nlohmann::json::object(),
                              bool bytes_payload = false);

// The reply as the page sees it: the compact JSON text of the value, or the error text prefixed
// with "error: ". "not taken" for a call the dispatcher turned down.
std::string reply_text(const CommandOutcome& outcome);

// Shorthand: reply_text(invoke_command(...)).
std::string call_text(const std::string& name, nlohmann::json args = nlohmann::json::object(),
                      bool bytes_payload = false);

}  // namespace tessel::test
