/*
 * Tests the window and webview plugins against fake windows. The fixture gives the main window a
 * known state, adds a maximized, resizable window labelled "other", two monitors and a cursor,
 * then sends each command through the plugin's handle() as if the page in "main" had called it.
 * Each call must be taken and answered exactly once, and the reply is compared with the expected
 * JSON, so the tests check both values and JSON types. Other tests check that a "label" argument
 * picks another window, that bad labels are errors, and that a plugin leaves the commands it does
 * not serve unanswered for the caller.
 */
#include "shell/plugins/window_plugin.h"

#include <gtest/gtest.h>

#include "fake_windows.h"
#include "reply_capture.h"

namespace tessel::shell {
namespace {

using Json = nlohmann::ordered_json;

class WindowPluginTest : public ::testing::Test {
 protected:
  // The main window is closable and focused but neither resizable nor maximizable, which the
  // toggle test relies on; other is maximizable, so it is the one that toggles.
  WindowPluginTest() {
    main().window_state.scale_factor = 2.0;
    main().window_state.inner_size = {1600, 1200};
    main().window_state.inner_position = {10, 20};
    main().window_state.outer_position = {8, -4};
    main().window_state.outer_size = {1604, 1224};
    main().window_state.theme = Theme::Dark;
    main().window_state.closable = true;
    main().window_state.focused = true;
    main().monitor = left;
    main().view_size = {1600, 1200};
    auto other = std::make_shared<test::FakeWindow>();
    other->window_state.title = "other";
    other->window_state.maximized = true;
    other->window_state.resizable = true;
    other->window_state.maximizable = true;
    windows.by_label["other"] = other;
    windows.screens = {left, right};
    // right is primary although left is listed first, so primary_monitor must answer right_json
    // rather than the first screen.
    windows.primary = right;
    windows.cursor = {-3, 7};
  }

  test::FakeWindow& main() { return *windows.by_label.at("main"); }
  test::FakeWindow& other() { return *windows.by_label.at("other"); }

  CommandReply call(WindowPlugin& plugin, std::string_view command, nlohmann::json args = nlohmann::json::object()) {
    CommandCall call{"plugin:" + std::string(plugin.name()) + "|" + std::string(command), std::move(args), false,
                     "tessel://localhost", "main", "main"};
    test::ReplyCapture capture;
    Responder reply = capture.responder();
    EXPECT_TRUE(plugin.handle(command, call, reply)) << command;
    EXPECT_EQ(capture.count(), 1) << command;
    return capture.answered() ? capture.reply() : CommandReply(fail("no reply"));
  }
  CommandReply window(std::string_view command, nlohmann::json args = nlohmann::json::object()) {
    return call(window_plugin, command, std::move(args));
  }

  // left spans x 0..1920 and y 0..1080, right spans x 1920..4480 and y -100..1340, so the two
  // touch at x 1920.
  const Monitor left{"left", {1920, 1080}, {0, 0}, 1.0};
  // right has an empty name and right_json expects null there, so an unnamed monitor is answered
  // with a null name.
  const Monitor right{"", {2560, 1440}, {1920, -100}, 2.0};
  const Json left_json = Json::parse(R"({"name":"left","size":{"width":1920,"height":1080},)"
                                     R"("position":{"x":0,"y":0},"scaleFactor":1.0})");
  const Json right_json = Json::parse(R"({"name":null,"size":{"width":2560,"height":1440},)"
                                      R"("position":{"x":1920,"y":-100},"scaleFactor":2.0})");
  // Declared before the two plugins because members are initialized in declaration order and both
  // plugins are made from windows.
  test::FakeWindows windows = test::FakeWindows::one_main_window();
  WindowPlugin window_plugin = WindowPlugin::window(windows);
  WindowPlugin webview_plugin = WindowPlugin::webview(windows);
};

TEST_F(WindowPluginTest, EveryGrantedWindowCommandAnswersTheCallingWindowsState) {
  struct Case {
    std::string_view command;
    Json expected;
    nlohmann::json args = nlohmann::json::object();
  };
  // Expected values come from the fixture, e.g. inner_size is main's 1600x1200 and scale_factor
  // its 2.0; the title "tessel" comes from one_main_window, since the fixture sets no title for
  // main.
  const Case cases[] = {
      {"available_monitors", Json{left_json, right_json}},
      {"current_monitor", left_json},
      {"cursor_position", Json{{"x", -3}, {"y", 7}}},
      {"get_all_windows", Json{"main", "other"}},
      {"inner_position", Json{{"x", 10}, {"y", 20}}},
      {"inner_size", Json{{"width", 1600}, {"height", 1200}}},
      {"internal_toggle_maximize", nullptr},
      {"is_always_on_top", false},
      {"is_closable", true},
      {"is_decorated", false},
      {"is_enabled", false},
      {"is_focused", true},
      {"is_fullscreen", false},
      {"is_maximizable", false},
      {"is_maximized", false},
      {"is_minimizable", false},
      {"is_minimized", false},
      {"is_resizable", false},
      {"is_visible", true},
      {"monitor_from_point", right_json, {{"x", 2000}, {"y", 0}}},
      {"outer_position", Json{{"x", 8}, {"y", -4}}},
      {"outer_size", Json{{"width", 1604}, {"height", 1224}}},
      {"primary_monitor", right_json},
      {"scale_factor", 2.0},
      {"theme", "dark"},
      {"title", "tessel"},
  };
  EXPECT_EQ(window_plugin.name(), "window");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    auto reply = window(c.command, c.args);
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply.value(), c.expected);
    EXPECT_EQ(reply.value().json().type(), c.expected.type());  // 2.0 stays a float, 800 an integer
  }
  // Fixes the table at 26 commands, so adding or dropping a case fails here until the count is
  // changed with it.
  EXPECT_EQ(std::size(cases), 26u);
  // Changing main's theme after the plugin was made shows that theme reads the window at call
  // time.
  main().window_state.theme = Theme::Light;
  EXPECT_EQ(window("theme").value(), "light");
}

TEST_F(WindowPluginTest, InternalToggleMaximizeTogglesOnlyAMaximizableWindow) {
  EXPECT_EQ(window("internal_toggle_maximize").value(), nullptr);
  EXPECT_EQ(main().maximize_toggles, 0);  // fixed size: stays as it is
  // other was made maximizable, so the toggle reaches the fake and, from its maximized start,
  // leaves it unmaximized, as the next line reads.
  EXPECT_EQ(window("internal_toggle_maximize", {{"label", "other"}}).value(), nullptr);
  EXPECT_EQ(other().maximize_toggles, 1);
  EXPECT_EQ(window("is_maximized", {{"label", "other"}}).value(), false);
}

TEST_F(WindowPluginTest, MonitorFromPointFindsTheMonitorHoldingIt) {
  struct Case {
    nlohmann::json args;
    CommandReply expected;
  };
  // Monitors hold points in half-open rectangles: left takes x from 0 up to but not 1920, so
  // 1919.5 is left and 1920 is right; right starts at y -100, so (1920,-100) and (1920,1079) are
  // right. Points on no monitor give null, and argument errors name the first key that fails, x
  // before y, with an array read as having no keys.
  const Case cases[] = {
      {{{"x", 0}, {"y", 0}}, left_json},
      {{{"x", 1919.5}, {"y", 1079}}, left_json},
      {{{"x", 1920}, {"y", -100}}, right_json},
      {{{"x", 1920}, {"y", 1079}}, right_json},
      {{{"x", -1}, {"y", 0}}, Json(nullptr)},
      {{{"x", 5000}, {"y", 0}}, Json(nullptr)},
      {{{"y", 0}}, fail("invalid args `x` for command `monitor_from_point`: command monitor_from_point missing required key x")},
      {{{"x", 0}}, fail("invalid args `y` for command `monitor_from_point`: command monitor_from_point missing required key y")},
      {{{"x", "0"}, {"y", 0}}, fail("invalid args `x` for command `monitor_from_point`: expected a number, found \"0\"")},
      {nlohmann::json::array(), fail("invalid args `x` for command `monitor_from_point`: command monitor_from_point missing required key x")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    auto reply = window("monitor_from_point", c.args);
    // Compares ok() first and, on a mismatch, prints the reply's JSON or error, since value() and
    // error() only apply on the matching side.
    ASSERT_EQ(reply.ok(), c.expected.ok()) << (reply.ok() ? reply.value().json().dump() : reply.error());
    if (reply.ok()) EXPECT_EQ(reply.value(), c.expected.value());
    else EXPECT_EQ(reply.error(), c.expected.error());
  }
}

TEST_F(WindowPluginTest, EveryGrantedWebviewCommandAnswersTheCallingWebView) {
  EXPECT_EQ(webview_plugin.name(), "webview");
  // Both windows are listed, each with a webview labelled like its window.
  EXPECT_EQ(call(webview_plugin, "get_all_webviews").value(),
            (Json{{{"windowLabel", "main"}, {"label", "main"}}, {{"windowLabel", "other"}, {"label", "other"}}}));
  EXPECT_EQ(call(webview_plugin, "webview_position").value(), (Json{{"x", 0}, {"y", 0}}));
  // webview_size reads main's view_size of 1600x1200.
  EXPECT_EQ(call(webview_plugin, "webview_size").value(), (Json{{"width", 1600}, {"height", 1200}}));
  // internal_toggle_devtools answers null and toggles devtools on the calling window, main.
  EXPECT_EQ(call(webview_plugin, "internal_toggle_devtools").value(), nullptr);
  EXPECT_EQ(main().devtools_toggles, 1);
}

TEST_F(WindowPluginTest, TheLabelArgumentNamesTheWindow) {
  EXPECT_EQ(window("title", {{"label", "other"}}).value(), "other");
  EXPECT_EQ(window("is_maximized", {{"label", "other"}}).value(), true);
  // A null label, or args that are not an object, fall back to the calling window, main.
  EXPECT_EQ(window("title", {{"label", nullptr}}).value(), "tessel");
  EXPECT_EQ(window("title", nlohmann::json::array()).value(), "tessel");
  // other never had a view_size set, so its webview is 0x0; the label reaches the webview plugin
  // too.
  EXPECT_EQ(call(webview_plugin, "webview_size", {{"label", "other"}}).value(), (Json{{"width", 0}, {"height", 0}}));
}

TEST_F(WindowPluginTest, BadOrUnknownLabelsAreErrors) {
  EXPECT_EQ(window("title", {{"label", "nowhere"}}).error(), "window not found");
  // Labels match exactly: "Main" differs from "main" only in case and is still not found.
  EXPECT_EQ(window("title", {{"label", "Main"}}).error(), "window not found");
  // A label that is not a string is an argument error naming the key, not a missing window.
  EXPECT_EQ(window("inner_size", {{"label", 5}}).error(),
            "invalid args `label` for command `inner_size`: expected a string, found 5");
  EXPECT_EQ(call(webview_plugin, "webview_size", {{"label", "nowhere"}}).error(), "window not found");
}

TEST_F(WindowPluginTest, LeavesOtherCommandsToTheCaller) {
  struct Case {
    WindowPlugin* plugin;
    std::string_view command;
  };
  // Each command lies outside its plugin's set: window-changing commands, a webview command sent
  // to the window plugin, the empty name, and window or creation commands sent to the webview
  // plugin.
  for (const Case& c : {Case{&window_plugin, "set_title"}, Case{&window_plugin, "toggle_maximize"},
                        Case{&window_plugin, "webview_size"}, Case{&window_plugin, ""},
                        Case{&webview_plugin, "title"}, Case{&webview_plugin, "create_webview"}}) {
    test::ReplyCapture capture;
    Responder reply = capture.responder();
    // A default CommandCall is enough, since these are refused on the command name alone.
    EXPECT_FALSE(c.plugin->handle(c.command, CommandCall{}, reply)) << c.command;
    // The responder stays set after a refusal, so handle() must not consume it when it declines
    // and the caller can still answer.
    EXPECT_TRUE(reply) << c.command;
    EXPECT_FALSE(capture.answered()) << c.command;
  }
}

}  // namespace
}  // namespace tessel::shell
