/*
 * Serves the "window" and "webview" plug-ins from two constant tables of command names and plain
 * function pointers. handle finds the command by name, then run picks the target from the "label"
 * argument or the caller's own label, looks it up in the directory and passes a WindowCall to the
 * table entry. The entry reads the window's state or the directory and returns a JSON value or a
 * failure, which handle sends through the responder it takes.
 */
#include "shell/plugins/window_plugin.h"

#include <array>
#include <utility>

namespace tessel::shell {

// What one command's handler works with.
struct WindowCall {
  // Borrowed references, valid only while one command runs.
  const WindowDirectory& windows;
  WindowQuery& window;
  std::string_view command;
  const CommandCall& call;
};

struct WindowCommand {
  std::string_view name;
  // A plain function pointer, so captureless lambdas and template instances can fill a constexpr
  // table.
  CommandReply (*run)(const WindowCall&);
};

namespace {

using Json = nlohmann::ordered_json;

Json json(PhysicalSize size) { return {{"width", size.width}, {"height", size.height}}; }
Json json(PhysicalPosition position) { return {{"x", position.x}, {"y", position.y}}; }

Json json(const std::optional<Monitor>& monitor) {
  // No monitor becomes JSON null, as does an empty monitor name.
  if (!monitor) return nullptr;
  return {{"name", monitor->name.empty() ? Json(nullptr) : Json(monitor->name)},
          {"size", json(monitor->size)},
          {"position", json(monitor->position)},
          {"scaleFactor", monitor->scale_factor}};
}

// A number the call must carry under `key`.
Result<double> number_arg(const WindowCall& c, std::string_view key) {
  // E.g. monitor_from_point without "x" fails with "invalid args `x` for command
  // `monitor_from_point`: command monitor_from_point missing required key x".
  const std::string prefix = "invalid args `" + std::string(key) + "` for command `" + std::string(c.command) + "`: ";
  const auto& args = c.call.args;
  // Arguments that are not an object are treated as missing the key.
  const auto found = args.is_object() ? args.find(key) : args.end();
  if (found == args.end()) {
    return fail(prefix + "command " + std::string(c.command) + " missing required key " + std::string(key));
  }
  if (!found->is_number()) return fail(prefix + "expected a number, found " + found->dump());
  // Integers pass is_number too and are read as doubles.
  return found->get<double>();
}

bool contains(const Monitor& monitor, double x, double y) {
  // Half-open: a monitor at x 0 and 1920 wide holds x 1919 but not 1920, so a point on a shared
  // edge belongs to the monitor to its right or below it.
  return x >= monitor.position.x && y >= monitor.position.y && x < monitor.position.x + double(monitor.size.width) &&
         y < monitor.position.y + double(monitor.size.height);
}

// One instance per flag, so each is a distinct function whose address fits WindowCommand::run.
template <bool WindowState::*flag>
CommandReply state_flag(const WindowCall& c) {
  return c.window.state().*flag;
}

template <auto field>  // a size or position member of WindowState
CommandReply state_field(const WindowCall& c) {
  return json(c.window.state().*field);
}

// handle compares names one by one, so entry order does not matter to lookup.
constexpr std::array<WindowCommand, 26> kWindowCommands{{
    {"available_monitors",
     [](const WindowCall& c) -> CommandReply {
       Json list = Json::array();
       for (const Monitor& monitor : c.windows.monitors()) list.push_back(json(monitor));
       return list;
     }},
    {"current_monitor", [](const WindowCall& c) -> CommandReply { return json(c.window.current_monitor()); }},
    {"cursor_position", [](const WindowCall& c) -> CommandReply { return json(c.windows.cursor_position()); }},
    {"get_all_windows", [](const WindowCall& c) -> CommandReply { return Json(c.windows.window_labels()); }},
    {"inner_position", state_field<&WindowState::inner_position>},
    {"inner_size", state_field<&WindowState::inner_size>},
    {"internal_toggle_maximize",
     [](const WindowCall& c) -> CommandReply {
       // The title bar's double press: a window of fixed size stays as it is.
       if (c.window.state().maximizable) c.window.toggle_maximize();
       return nullptr;
     }},
    {"is_always_on_top", state_flag<&WindowState::always_on_top>},
    {"is_closable", state_flag<&WindowState::closable>},
    {"is_decorated", state_flag<&WindowState::decorated>},
    {"is_enabled", state_flag<&WindowState::enabled>},
    {"is_focused", state_flag<&WindowState::focused>},
    {"is_fullscreen", state_flag<&WindowState::fullscreen>},
    {"is_maximizable", state_flag<&WindowState::maximizable>},
    {"is_maximized", state_flag<&WindowState::maximized>},
    {"is_minimizable", state_flag<&WindowState::minimizable>},
    {"is_minimized", state_flag<&WindowState::minimized>},
    {"is_resizable", state_flag<&WindowState::resizable>},
    {"is_visible", state_flag<&WindowState::visible>},
    {"monitor_from_point",
     [](const WindowCall& c) -> CommandReply {
       // x is checked before y, so a call missing both reports only x.
       auto x = number_arg(c, "x");
       if (!x) return fail(std::move(x).error());
       auto y = number_arg(c, "y");
       if (!y) return fail(std::move(y).error());
       // The first monitor in the directory's order that holds the point wins; a point on no
       // monitor gives null.
       for (const Monitor& monitor : c.windows.monitors()) {
         if (contains(monitor, *x, *y)) return json(monitor);
       }
       return nullptr;
     }},
    {"outer_position", state_field<&WindowState::outer_position>},
    {"outer_size", state_field<&WindowState::outer_size>},
    {"primary_monitor", [](const WindowCall& c) -> CommandReply { return json(c.windows.primary_monitor()); }},
    {"scale_factor", [](const WindowCall& c) -> CommandReply { return c.window.state().scale_factor; }},
    {"theme",
     [](const WindowCall& c) -> CommandReply { return c.window.state().theme == Theme::Dark ? "dark" : "light"; }},
    {"title", [](const WindowCall& c) -> CommandReply { return c.window.state().title; }},
}};

constexpr std::array<WindowCommand, 4> kWebviewCommands{{
    {"get_all_webviews",
     [](const WindowCall& c) -> CommandReply {
       Json list = Json::array();
       // Each web view carries its window's label, so both fields hold the same text.
       for (const std::string& label : c.windows.window_labels()) list.push_back({{"windowLabel", label}, {"label", label}});
       return list;
     }},
    {"internal_toggle_devtools",
     [](const WindowCall& c) -> CommandReply {
       c.window.toggle_devtools();
       return nullptr;
     }},
    {"webview_position", [](const WindowCall& c) -> CommandReply { return json(c.window.webview_position()); }},
    {"webview_size", [](const WindowCall& c) -> CommandReply { return json(c.window.webview_size()); }},
}};

// The label the call names in its arguments, else the caller's own.
Result<std::string> target_label(std::string_view command, const CommandCall& call, const std::string& own) {
  // A null "label" counts as absent; e.g. {"label": 3} fails with "invalid args `label` for
  // command `title`: expected a string, found 3".
  if (call.args.is_object()) {
    auto label = call.args.find("label");
    if (label != call.args.end() && !label->is_null()) {
      if (!label->is_string()) {
        return fail("invalid args `label` for command `" + std::string(command) + "`: expected a string, found " +
                    label->dump());
      }
      return label->get<std::string>();
    }
  }
  return own;
}

CommandReply run(const WindowCommand& command, const WindowDirectory& windows, const CommandCall& call,
                 const std::string& own_label) {
  auto label = target_label(command.name, call, own_label);
  if (!label) return fail(std::move(label).error());
  // Every command resolves its window first, so even directory-wide ones such as
  // available_monitors fail with "window not found" when the label names no open window.
  auto window = windows.find_window(*label);
  if (!window) return fail("window not found");
  return command.run(WindowCall{windows, *window, command.name, call});
}

}  // namespace

WindowPlugin WindowPlugin::window(const WindowDirectory& windows) {
  // The window plug-in falls back to the caller's window label, the webview plug-in to its web
  // view label.
  return {"window", kWindowCommands, &CommandCall::window_label, windows};
}
WindowPlugin WindowPlugin::webview(const WindowDirectory& windows) {
  return {"webview", kWebviewCommands, &CommandCall::webview_label, windows};
}

bool WindowPlugin::handle(std::string_view command, const CommandCall& call, Responder& reply) {
  for (const WindowCommand& known : commands_) {
    if (known.name == command) {
      // The responder is moved out before the answer is sent, so reply is null afterwards;
      // argument and lookup failures still count as taken, answered with the failure.
      std::exchange(reply, nullptr)(run(known, windows_, call, call.*own_label_));
      return true;
    }
  }
  return false;
}

}  // namespace tessel::shell
