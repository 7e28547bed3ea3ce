/*
 * Checks that AppPlugin, built from package details and an identifier, answers each of its four
 * commands with exactly one successful JSON string reply. For any other command name, including
 * the empty one and a change of capitalisation, it returns false and sends no reply.
 */
#include "shell/plugins/app_plugin.h"

#include <gtest/gtest.h>

#include "reply_capture.h"

namespace tessel::shell {
namespace {

TEST(AppPlugin, AnswersTheApplicationsNameVersionIdentifierAndTheShellVersion) {
  // The version fields 0, 1, 0 with empty extra parts are expected to read "0.1.0".
  PackageDetails package{"tessel", {0, 1, 0, "", ""}, "Simple and secure clipboard manager", "tessel"};
  AppPlugin plugin(package, "com.tessel.dev");
  EXPECT_EQ(plugin.name(), "app");
  struct Row {
    std::string_view command;
    std::string answer;
  };
  const Row rows[] = {
      {"name", "tessel"},
      {"version", "0.1.0"},
      {"identifier", "com.tessel.dev"},
      {"shell_version", std::string(kShellVersion)},
  };
  for (const Row& row : rows) {
    test::ReplyCapture capture;
    Responder reply = capture.responder();
    ASSERT_TRUE(plugin.handle(row.command, CommandCall{}, reply)) << row.command;
    // A handled command must answer exactly once, not zero or two times.
    ASSERT_EQ(capture.count(), 1) << row.command;
    ASSERT_TRUE(capture.reply().ok()) << row.command;
    EXPECT_EQ(capture.reply().value(), nlohmann::json(row.answer)) << row.command;
  }
}

TEST(AppPlugin, LeavesCommandsItDoesNotKnowToTheCaller) {
  AppPlugin plugin(PackageDetails{}, "com.tessel.dev");
  for (std::string_view command : {"app_hide", "default_window_icon", "", "Name"}) {
    test::ReplyCapture capture;
    Responder reply = capture.responder();
    EXPECT_FALSE(plugin.handle(command, CommandCall{}, reply)) << command;
    EXPECT_TRUE(reply) << command;  // still the caller's to answer
    EXPECT_FALSE(capture.answered()) << command;
  }
}

}  // namespace
}  // namespace tessel::shell
