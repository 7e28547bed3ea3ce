#include "shell/bridge/bridge_message.h"

#include <algorithm>
#include <array>

#include "shell/bridge/json_text.h"

namespace tessel::shell {
namespace {

// The texts one after the other, joined at compile time.
template <const std::string_view&... Parts>
struct Joined {
  static constexpr auto chars = [] {
    std::array<char, (Parts.size() + ...)> joined{};
    auto next = joined.begin();
    ((next = std::copy(Parts.begin(), Parts.end(), next)), ...);
    return joined;
  }();
  static constexpr std::string_view text{chars.data(), chars.size()};
};

}  // namespace

// The page's half, in the page's own script world: invoke() hands the message to the bridge's world
// through an event on the document, which only this document's scripts can reach, and waits for
// the reply event with the same number. The reply arrives as one JSON text; a failure rejects with
// the error text itself.
std::string_view bridge_page_script() {
  static constexpr std::string_view script = R"js((() => {
  if (window.__TESSEL_IPC__) return;
  const pending = new Map();
  let last = 0;
  document.addEventListener("tessel-ipc-reply", (event) => {
    const detail = String(event.detail);
    const space = detail.indexOf(" ");
    const id = space < 0 ? detail : detail.slice(0, space);
    const settle = pending.get(id);
    if (!settle) return;
    pending.delete(id);
    settle(space < 0 ? undefined : detail.slice(space + 1));
  });
  const post = (message) => new Promise((settle) => {
    const id = String(++last);
    pending.set(id, settle);
    document.dispatchEvent(new CustomEvent("tessel-ipc-call", { detail: id + " " + message }));
  });
  const invoke = async (command, args = {}) => {
    const reply = await post(JSON.stringify({ cmd: command, args }));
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

// The bridge's half, in its own script world, the only world that sees the message handler.
constexpr std::string_view kWorldScriptHead = R"js((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.)js";
constexpr std::string_view kWorldScriptTail = R"js(;
  if (!handler) return;
  document.addEventListener("tessel-ipc-call", (event) => {
    const detail = String(event.detail);
    const space = detail.indexOf(" ");
    if (space < 0) return;
    const id = detail.slice(0, space);
    const answer = (reply) => document.dispatchEvent(
      new CustomEvent("tessel-ipc-reply", { detail: typeof reply === "string" ? id + " " + reply : id }));
    handler.postMessage(detail.slice(space + 1)).then(answer, () => answer(undefined));
  });
})();
)js";

std::string_view bridge_world_script() {
  return Joined<kWorldScriptHead, kBridgeHandlerName, kWorldScriptTail>::text;
}

Result<CommandCall> parse_bridge_message(std::string_view message) {
  auto parsed = read_json_text<nlohmann::json>(message);
  if (!parsed) return fail("invalid command message: " + parsed.error());
  if (!parsed->is_object()) return fail("invalid command message: not a JSON object");
  const auto cmd = parsed->find("cmd");
  if (cmd == parsed->end() || !cmd->is_string()) return fail("invalid command message: no command name");
  CommandCall call;
  call.name = cmd->get<std::string>();
  if (auto args = parsed->find("args"); args != parsed->end() && !args->is_null()) call.args = std::move(*args);
  return call;
}

std::string bridge_reply_json(CommandReply reply) {
  nlohmann::ordered_json answer;  // keeps the reply's own key order
  if (reply.ok()) {
    if (JsonText* text = reply->text()) return std::move(*text).into_answer();
    answer = {{"ok", true}, {"value", reply->json()}};
  } else {
    answer = {{"ok", false}, {"error", reply.error()}};
  }
  return answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tessel::shell
