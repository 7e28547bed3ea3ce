/*
 * Tests WindowPlugin against a fake window directory. The fixture registers two SetWindow fakes
 * under "main" and "other". The call helper wraps a command name in a CommandCall from "main",
 * passes it to handle and captures exactly one reply. The tests check that queries answer for the
 * calling window by default, that a string "label" argument picks another window, that unknown or
 * non-string labels give errors, and that other commands are declined without any answer.
 */
#include "shell/plugins/window_plugin.h"

#include <gtest/gtest.h>

#include <map>

#include "reply_capture.h"

namespace tessel::shell {
namespace {

// Fake WindowQuery whose answers are plain public fields that the fixture sets directly.
struct SetWindow : WindowQuery {
  std::string title_text;
  bool maximized = false;
  bool resizable = false;
  PhysicalSize size;
  double scale = 1.0;

  std::string title() const override { return title_text; }
  bool is_maximized() const override { return maximized; }
  bool is_resizable() const override { return resizable; }
  PhysicalSize inner_size() const override { return size; }
  double scale_factor() const override { return scale; }
};

struct Windows : WindowDirectory {
  // std::less<> makes the map transparent, so find can take the string_view label without first
  // building a std::string.
  std::map<std::string, std::shared_ptr<SetWindow>, std::less<>> by_label;
  std::shared_ptr<const WindowQuery> find_window(std::string_view label) const override {
    auto it = by_label.find(label);
    // An unknown label yields nullptr, which the plugin reports as "window not found".
    return it == by_label.end() ? nullptr : it->second;
  }
};

class WindowPluginTest : public ::testing::Test {
 protected:
  WindowPluginTest() {
    auto main = std::make_shared<SetWindow>();
    main->title_text = "tessel";
    main->size = {1600, 1200};
    main->scale = 2.0;
    auto other = std::make_shared<SetWindow>();
    other->title_text = "other";
    other->maximized = true;
    other->resizable = true;
    // "main" keeps both flags false and has size 1600x1200 at scale 2.0. "other" sets both flags
    // true and keeps the default size.
    windows.by_label = {{"main", main}, {"other", other}};
  }

  CommandReply call(std::string_view command, nlohmann::json args = nlohmann::json::object()) {
    // The call comes from "main", so any command without a usable label answers with the main
    // window's state.
    CommandCall call{std::string("plugin:window|") + std::string(command), std::move(args), false,
                     "tessel://localhost", "main", "main"};
    test::ReplyCapture capture;
    Responder reply = capture.responder();
    // The plugin must both claim the command and answer exactly once. A missing reply becomes a
    // fail("no reply") result, so the caller's value() or error() check fails instead of reading
    // an empty reply.
    EXPECT_TRUE(plugin.handle(command, call, reply)) << command;
    EXPECT_EQ(capture.count(), 1) << command;
    return capture.answered() ? capture.reply() : CommandReply(fail("no reply"));
  }

  Windows windows;
  WindowPlugin plugin{windows};
};

TEST_F(WindowPluginTest, AnswersTheCallingWindowsState) {
  EXPECT_EQ(plugin.name(), "window");
  EXPECT_EQ(call("title").value(), "tessel");
  EXPECT_EQ(call("is_maximized").value(), false);
  EXPECT_EQ(call("is_resizable").value(), false);
  EXPECT_EQ(call("inner_size").value(), (nlohmann::json{{"width", 1600}, {"height", 1200}}));
  EXPECT_EQ(call("scale_factor").value(), 2.0);
}

TEST_F(WindowPluginTest, TheLabelArgumentNamesTheWindow) {
  EXPECT_EQ(call("title", {{"label", "other"}}).value(), "other");
  EXPECT_EQ(call("is_maximized", {{"label", "other"}}).value(), true);
  // A null label and an args array both fall back to the calling window, so only a present string
  // label redirects the query.
  EXPECT_EQ(call("title", {{"label", nullptr}}).value(), "tessel");
  EXPECT_EQ(call("title", nlohmann::json::array()).value(), "tessel");
}

TEST_F(WindowPluginTest, BadOrUnknownLabelsAreErrors) {
  EXPECT_EQ(call("title", {{"label", "nowhere"}}).error(), "window not found");
  // Labels match case-sensitively, so "Main" finds nothing.
  EXPECT_EQ(call("title", {{"label", "Main"}}).error(), "window not found");
  // A non-string label is an argument error that names the command, not a lookup miss.
  EXPECT_EQ(call("inner_size", {{"label", 5}}).error(),
            "invalid args `label` for command `inner_size`: expected a string, found 5");
}

TEST_F(WindowPluginTest, LeavesOtherCommandsToTheCaller) {
  for (std::string_view command : {"set_title", "internal_toggle_maximize", "is_focused", ""}) {
    test::ReplyCapture capture;
    Responder reply = capture.responder();
    // A declined command returns false, leaves the responder still holding its callback and sends
    // no answer, so the caller can route it elsewhere.
    EXPECT_FALSE(plugin.handle(command, CommandCall{}, reply)) << command;
    EXPECT_TRUE(reply) << command;
    EXPECT_FALSE(capture.answered()) << command;
  }
}

}  // namespace
}  // namespace tessel::shell
