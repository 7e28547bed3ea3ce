/*
 * Checks the bridge's message format, covering four areas. parse_bridge_message turns JSON text
 * into a command name and an argument object, and enforces a depth limit. bridge_reply_json wraps
 * a reply as an object with "ok" and then either "value" or "error". A JsonText written by hand is
 * passed through unchanged. Finally, app_page_url and origin_of are checked for the app's page
 * scheme and for ordinary URLs.
 */
#include "shell/bridge/bridge_message.h"

#include <gtest/gtest.h>

#include "shell/bridge/app_origin.h"

namespace tessel::shell {
namespace {

TEST(ParseBridgeMessage, ReadsNameAndArguments) {
  auto call = parse_bridge_message(R"({"cmd":"get_clipboard_history","args":{"filter":{"search_query":"a"}}})");
  ASSERT_TRUE(call.ok()) << call.error();
  EXPECT_EQ(call->name, "get_clipboard_history");
  EXPECT_EQ(call->args, (nlohmann::json{{"filter", {{"search_query", "a"}}}}));
}

TEST(ParseBridgeMessage, MissingOrNullArgumentsBecomeAnEmptyObject) {
  for (const char* message : {R"({"cmd":"x"})", R"({"cmd":"x","args":null})"}) {
    auto call = parse_bridge_message(message);
    ASSERT_TRUE(call.ok()) << message;
    EXPECT_EQ(call->args, nlohmann::json::object()) << message;
  }
}

TEST(ParseBridgeMessage, RejectsWhatIsNotACall) {
  // Each of these is refused: empty text, text that is not JSON, a value that is not an object, a
  // missing "cmd", and a "cmd" that is not a string.
  for (const char* message : {"", "not json", "[1,2]", R"({"args":{}})", R"({"cmd":5})", R"("cmd")"}) {
    auto call = parse_bridge_message(message);
    EXPECT_FALSE(call.ok()) << message;
  }
}

// A message whose arguments nest arrays or objects so that the whole message is `depth` levels deep.
std::string nested_message(std::size_t depth, bool objects) {
  std::string text = R"({"cmd":"x","args":)";
  const std::size_t levels = depth - 1;
  // Reserving eight bytes per level is more than enough: an object level costs six bytes ({"a":
  // plus its closing brace) and an array level costs two.
  text.reserve(text.size() + levels * 8);
  for (std::size_t i = 0; i < levels; ++i) text += objects ? R"({"a":)" : "[";
  text += objects ? "1" : "";
  for (std::size_t i = 0; i < levels; ++i) text += objects ? "}" : "]";
  return text + "}";
}

TEST(ParseBridgeMessage, RefusesNestingDeeperThan512Levels) {
  struct Case {
    std::size_t depth;
    bool objects;
    bool accepted;
  };
  // 300,000 levels of arrays (a 600 KB text) once ended the window's thread.
  const Case cases[] = {{512, false, true}, {512, true, true},      {513, false, false},
                        {513, true, false}, {300'000, false, false}, {300'000, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + (c.objects ? " objects" : " arrays"));
    auto call = parse_bridge_message(nested_message(c.depth, c.objects));
    ASSERT_EQ(call.ok(), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(call.error(), "invalid command message: nested deeper than 512 levels");
    }
  }
}

TEST(BridgeReplyJson, WrapsValuesAndErrorTexts) {
  const auto reply = [](CommandReply r) { return nlohmann::json::parse(bridge_reply_json(r)); };
  EXPECT_EQ(reply(nlohmann::json(42)), (nlohmann::json{{"ok", true}, {"value", 42}}));
  EXPECT_EQ(reply(nlohmann::json(nullptr)), (nlohmann::json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(reply(fail("Command nope not found")), (nlohmann::json{{"ok", false}, {"error", "Command nope not found"}}));
  // Invalid UTF-8 in a reply is replaced, never thrown.
  EXPECT_EQ(reply(fail(std::string("bad \xFF byte"))), (nlohmann::json{{"ok", false}, {"error", "bad \xEF\xBF\xBD byte"}}));
}

TEST(BridgeReplyJson, PassesAWrittenTextOnAsItStands) {
  JsonText text;
  text.out() += R"([{"a":"\u0001"},"x"])";
  EXPECT_EQ(text.value(), R"([{"a":"\u0001"},"x"])");
  const ReplyValue value(std::move(text));
  EXPECT_EQ(value, (nlohmann::ordered_json::array({{{"a", "\x01"}}, "x"})));
  EXPECT_EQ(bridge_reply_json(value), R"({"ok":true,"value":[{"a":"\u0001"},"x"]})");
  EXPECT_EQ(bridge_reply_json(nlohmann::ordered_json::array({1, "x"})), R"({"ok":true,"value":[1,"x"]})");
}

TEST(AppOrigin, PagesAndOrigins) {
  EXPECT_EQ(app_page_url("index.html"), "tessel://localhost/index.html");
  EXPECT_EQ(app_page_url("/index.html"), "tessel://localhost/index.html");
  // An origin is the scheme, host and port, with path, query and user info dropped. It is empty
  // for about:blank, for empty input, and when there is no host.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"tessel://localhost/index.html", "tessel://localhost"},
      {"tessel://localhost", "tessel://localhost"},
      {"tessel://localhost?x=1", "tessel://localhost"},
      {"http://example.com:8080/a/b", "http://example.com:8080"},
      {"https://user@evil.example/", "https://evil.example"},
      {"about:blank", ""},
      {"", ""},
      {"tessel:///index.html", ""},
  };
  for (const auto& [uri, origin] : cases) EXPECT_EQ(origin_of(uri), origin) << uri;
}

}  // namespace
}  // namespace tessel::shell
