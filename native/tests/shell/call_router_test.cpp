/*
 * Checks CallRouter on its own. Names that begin with exactly "plugin:" are answered "not found"
 * without reaching the handler, and every other name is offered to the handler. When the handler
 * declines, or there is none, the router answers "Command <name> not found". In every case,
 * exactly one reply must arrive.
 */
#include "shell/call_router.h"

#include <gtest/gtest.h>

#include <optional>

namespace tessel::shell {
namespace {

CommandCall call_named(std::string name) {
  CommandCall call;
  call.name = std::move(name);
  return call;
}

struct RouteCase {
  std::string name;
  bool handler_takes;
  bool reaches_handler;
  std::optional<std::string> error;  // nullopt: the handler's own reply
};

// Lets googletest show each case by its quoted name in test names and failure messages.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class RoutePageCall : public testing::TestWithParam<RouteCase> {};

TEST_P(RoutePageCall, SendsEachNameWhereItBelongsAndAnswersOnce) {
  const RouteCase& c = GetParam();
  int handler_calls = 0;
  // The handler moves the responder out before it replies, which marks the call as taken. It
  // echoes the name, so the test can tell its reply apart from the router's.
  CallRouter router([&](Invoke& invoke) {
    ++handler_calls;
    if (!c.handler_takes) return false;
    Responder reply = std::move(invoke.reply);
    reply(nlohmann::json{{"handled", invoke.call.name}});
    return true;
  });

  std::vector<CommandReply> replies;
  router.route(Invoke{call_named(c.name), [&](CommandReply r) { replies.push_back(std::move(r)); }});

  // A plug-in name must never be counted here, even when handler_takes is true.
  EXPECT_EQ(handler_calls, c.reaches_handler ? 1 : 0);
  ASSERT_EQ(replies.size(), 1u);
  if (c.error) {
    ASSERT_FALSE(replies[0].ok());
    EXPECT_EQ(replies[0].error(), *c.error);
  } else {
    ASSERT_TRUE(replies[0].ok()) << replies[0].error();
    EXPECT_EQ(replies[0].value(), (nlohmann::json{{"handled", c.name}}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, RoutePageCall,
    testing::Values(
        RouteCase{"get_clipboard_history", true, true, std::nullopt},
        RouteCase{"nope", false, true, "Command nope not found"},
        RouteCase{"", false, true, "Command  not found"},
        // The shell's plug-in commands never reach the program's handler.
        RouteCase{"plugin:window|title", true, false, "Command plugin:window|title not found"},
        RouteCase{"plugin:", true, false, "Command plugin: not found"},
        // Only the exact prefix marks a plug-in command.
        RouteCase{"Plugin:window|title", false, true, "Command Plugin:window|title not found"},
        RouteCase{"xplugin:store|get", true, true, std::nullopt}));

TEST(RoutePageCallWithoutHandler, AnswersNotFound) {
  CallRouter router(nullptr);
  std::optional<CommandReply> reply;
  router.route(Invoke{call_named("get_app_data_dir"), [&](CommandReply r) { reply = std::move(r); }});
  ASSERT_TRUE(reply && !reply->ok());
  EXPECT_EQ(reply->error(), "Command get_app_data_dir not found");
}

}  // namespace
}  // namespace tessel::shell
