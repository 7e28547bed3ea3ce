/*
 * Supplies the script that lets the page post a command to the "tessel_ipc" message handler in its
 * own world, reads the posted text into a call, and turns a reply into the JSON text that script
 * parses.
 */
#include "shell/bridge_message.h"

namespace tessel::shell {

// The property is frozen and non-configurable, and the early return keeps a second injection from
// replacing it.
std::string_view bridge_script() {
  // The reply arrives as one JSON text; a failure rejects with the error text itself.
  static constexpr std::string_view script = R"js((() => {
  if (window.__TESSEL_IPC__) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tessel_ipc;
  if (!handler) return;
  const invoke = async (command, args = {}) => {
    const reply = await handler.postMessage(JSON.stringify({ cmd: command, args }));
    if (typeof reply !== "string") throw "No reply for command " + command;
    const answer = JSON.parse(reply);
    if (answer.ok) return answer.value;
    throw answer.error;
  };
  Object.defineProperty(window, "__TESSEL_IPC__", {
    value: Object.freeze({ invoke }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
)js";
  return script;
}

Result<CommandCall> parse_bridge_message(std::string_view message) {
  // Exceptions are off, so bad input yields a discarded value; bad JSON and a non-object share one
  // error text.
  const nlohmann::json parsed = nlohmann::json::parse(message, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) return fail("invalid command message: not a JSON object");
  const auto cmd = parsed.find("cmd");
  if (cmd == parsed.end() || !cmd->is_string()) return fail("invalid command message: no command name");
  CommandCall call;
  call.name = cmd->get<std::string>();
  // An absent or null "args" leaves the default empty object.
  if (const auto args = parsed.find("args"); args != parsed.end() && !args->is_null()) call.args = *args;
  return call;
}

std::string bridge_reply_json(CommandReply reply) {
  nlohmann::ordered_json answer;  // keeps the reply's own key order
  if (reply.ok()) {
    // A reply already written as text only gains its closing brace, with no parse or copy.
    if (JsonText* text = reply->text()) return std::move(*text).into_answer();
    answer = {{"ok", true}, {"value", reply->json()}};
  } else {
    answer = {{"ok", false}, {"error", reply.error()}};
  }
  // Compact output; invalid UTF-8 in strings is replaced instead of throwing.
  return answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tessel::shell
