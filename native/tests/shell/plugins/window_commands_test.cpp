// The granted window and web-view commands, called from the app's page in the real window and
// answered from it; the plug-ins the shell does not carry are not found.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app_page_run.h"

namespace tessel::test {
namespace {

using nlohmann::json;

// Calls each [name, args] in order and returns what each call resolved or rejected with.
std::string calling(const json& calls) {
  return "const calls = " + calls.dump() + R"js(;
const results = [];
for (const [name, args] of calls) {
  try { results.push({ resolved: await window.__TESSEL_IPC__.invoke(name, args) }); }
  catch (e) { results.push({ rejected: e }); }
}
return JSON.stringify(results);
)js";
}

bool is_int(const json& v) { return v.is_number_integer(); }
bool is_position(const json& v) { return v.is_object() && v.size() == 2 && is_int(v["x"]) && is_int(v["y"]); }

json resolved(json value) { return {{"resolved", std::move(value)}}; }
json rejected(std::string text) { return {{"rejected", std::move(text)}}; }

struct Case {
  std::string name;
  json args;
  std::function<bool(const json&)> check;  // on the call's outcome
  std::string wanted;                      // what the check looks for, for the message
};

Case exact(std::string name, json args, json outcome) {
  const std::string wanted = outcome.dump();
  return {std::move(name), std::move(args), [outcome](const json& got) { return got == outcome; }, wanted};
}

Case exact(std::string name, json outcome) { return exact(std::move(name), json::object(), std::move(outcome)); }

// Xvfb's one screen, its output named "screen", 1280 x 1024 at scale 1. (The page's numbers carry
// no integer or float kind: 1.0 arrives as 1.)
bool is_the_screen(const json& m) {
  return m == json{{"name", "screen"},
                   {"size", {{"width", 1280}, {"height", 1024}}},
                   {"position", {{"x", 0}, {"y", 0}}},
                   {"scaleFactor", 1}};
}

std::vector<Case> cases() {
  const json size{{"width", 800}, {"height", 600}};
  return {
      // The window plug-in: every granted command, in the grant's order.
      {"plugin:window|available_monitors", json::object(),
       [](const json& r) { return r["resolved"].is_array() && r["resolved"].size() == 1 && is_the_screen(r["resolved"][0]); },
       "[the screen]"},
      {"plugin:window|current_monitor", json::object(), [](const json& r) { return is_the_screen(r["resolved"]); },
       "the screen"},
      {"plugin:window|cursor_position", json::object(), [](const json& r) { return is_position(r["resolved"]); },
       "{x, y}"},
      exact("plugin:window|get_all_windows", resolved({"main"})),
      {"plugin:window|inner_position", json::object(), [](const json& r) { return is_position(r["resolved"]); },
       "{x, y}"},
      exact("plugin:window|inner_size", resolved(size)),
      exact("plugin:window|internal_toggle_maximize", resolved(nullptr)),
      exact("plugin:window|is_always_on_top", resolved(false)),
      exact("plugin:window|is_closable", resolved(true)),
      exact("plugin:window|is_decorated", resolved(true)),
      exact("plugin:window|is_enabled", resolved(true)),
      {"plugin:window|is_focused", json::object(), [](const json& r) { return r["resolved"].is_boolean(); }, "a boolean"},
      exact("plugin:window|is_fullscreen", resolved(false)),
      exact("plugin:window|is_maximizable", resolved(false)),  // fixed size
      exact("plugin:window|is_maximized", resolved(false)),    // after the toggle too
      exact("plugin:window|is_minimizable", resolved(true)),
      exact("plugin:window|is_minimized", resolved(false)),
      exact("plugin:window|is_resizable", resolved(false)),
      exact("plugin:window|is_visible", resolved(true)),
      {"plugin:window|monitor_from_point", json{{"x", 640}, {"y", 512}},
       [](const json& r) { return is_the_screen(r["resolved"]); }, "the screen"},
      exact("plugin:window|monitor_from_point", json{{"x", 5000}, {"y", 0}}, resolved(nullptr)),
      exact("plugin:window|monitor_from_point", json{{"x", 1}},
            rejected("invalid args `y` for command `monitor_from_point`: command monitor_from_point missing required "
                     "key y")),
      {"plugin:window|outer_position", json::object(), [](const json& r) { return is_position(r["resolved"]); },
       "{x, y}"},
      exact("plugin:window|outer_size", resolved(size)),  // no window manager, no frame
      {"plugin:window|primary_monitor", json::object(),
       [](const json& r) { return r["resolved"].is_null() || is_the_screen(r["resolved"]); }, "the screen or null"},
      {"plugin:window|scale_factor", json::object(),
       [](const json& r) { return r["resolved"] == 1; }, "1"},
      exact("plugin:window|theme", resolved("light")),
      exact("plugin:window|title", resolved("tessel")),
      // Still the same size after the double press.
      exact("plugin:window|inner_size", resolved(size)),
      // The web-view plug-in.
      exact("plugin:webview|get_all_webviews", resolved(json::array({{{"windowLabel", "main"}, {"label", "main"}}}))),
      exact("plugin:webview|internal_toggle_devtools", resolved(nullptr)),  // no developer tools in this build
      exact("plugin:webview|webview_position", resolved({{"x", 0}, {"y", 0}})),
      exact("plugin:webview|webview_size", resolved(size)),
      // Refused by the access test before any plug-in sees them.
      exact("plugin:window|set_title", json{{"value", "x"}}, rejected("Command plugin:window|set_title not allowed by ACL")),
      exact("plugin:window|close", rejected("Command plugin:window|close not allowed by ACL")),
      exact("plugin:window|start_dragging", rejected("Command plugin:window|start_dragging not allowed by ACL")),
      exact("plugin:webview|create_webview", rejected("Command plugin:webview|create_webview not allowed by ACL")),
      // Granted, but the shell carries no such plug-in.
      exact("plugin:event|listen", rejected("plugin event not found")),
      exact("plugin:image|size", rejected("plugin image not found")),
      exact("plugin:menu|new", rejected("plugin menu not found")),
      exact("plugin:path|join", rejected("plugin path not found")),
      exact("plugin:resources|close", rejected("plugin resources not found")),
      exact("plugin:tray|new", rejected("plugin tray not found")),
  };
}

TEST(WindowCommands, EveryGrantedCommandIsAnsweredFromTheRealWindow) {
  const std::vector<Case> table = cases();
  json calls = json::array();
  for (const Case& c : table) calls.push_back({c.name, c.args});
  const AppPageRun run = run_in_app_page(calling(calls));
  ASSERT_EQ(run.exit_code, std::optional<int>(0)) << run.output;
  ASSERT_TRUE(run.result.is_array() && run.result.size() == table.size()) << run.output;
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_TRUE(table[i].check(run.result[i]))
        << table[i].name << " " << table[i].args.dump() << ": got " << run.result[i].dump() << ", wanted "
        << table[i].wanted;
  }
}

TEST(WindowCommands, TheThemeIsTheOneGtkDrawsWith) {
  const AppPageRun run = run_in_app_page(calling(json::array({{"plugin:window|theme", json::object()}})),
                                         {{"GTK_THEME", "Adwaita:dark"}});
  ASSERT_EQ(run.exit_code, std::optional<int>(0)) << run.output;
  EXPECT_EQ(run.result, json::array({resolved("dark")})) << run.output;
}

}  // namespace
}  // namespace tessel::test
