// One call from the page to the program, and the means to answer it.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "common/result.h"

namespace tessel::shell {

struct CommandCall {
  std::string name;
  nlohmann::json args = nlohmann::json::object();  // the call's argument object
  bool bytes_payload = false;                      // the call carried a raw byte body instead
  std::string origin;                              // origin of the calling page, e.g. "tessel://localhost"
  std::string window_label;                        // "main"
  std::string webview_label;                       // "main"
};

// A JSON value on success, the error text on failure (the page's promise rejects with it).
// Objects keep their members in the order they were built in.
using CommandReply = Result<nlohmann::ordered_json>;

// Answers the call; called exactly once, from any thread.
using Responder = std::function<void(CommandReply)>;

struct Invoke {
  CommandCall call;
  Responder reply;
};

// Returns whether it took the call. A handler that takes it moves `reply` out and answers through
// it, now or later; an untaken call is answered by the shell.
using CommandHandler = std::function<bool(Invoke&)>;

}  // namespace tessel::shell
