// The bridge message: a read call written back as a message reads as the same call, and every
// reply is a JSON object the page can read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "shell/bridge/bridge_message.h"

using namespace tessel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view message(reinterpret_cast<const char*>(data), size);
  auto call = shell::parse_bridge_message(message);
  if (!call) {
    FUZZ_CHECK(!call.error().empty(), "a refused message has a reason");
    auto reply = nlohmann::json::parse(shell::bridge_reply_json(fail(call.error())), nullptr, false);
    FUZZ_CHECK(reply.is_object() && reply["ok"] == false && reply["error"].is_string(), "an error reply reads back");
    return 0;
  }
  const nlohmann::json again_text = {{"cmd", call->name}, {"args", call->args}};
  auto again = shell::parse_bridge_message(again_text.dump());
  FUZZ_CHECK(again.ok(), "a call written back reads again");
  FUZZ_CHECK(again->name == call->name && again->args == call->args, "a call written back reads as the same call");

  auto reply = nlohmann::json::parse(shell::bridge_reply_json(nlohmann::ordered_json(call->args)), nullptr, false);
  FUZZ_CHECK(reply.is_object() && reply["ok"] == true && reply.contains("value"), "a value reply reads back");
  return 0;
}
