#include "shell/plugins/window_plugin.h"

#include <array>
#include <utility>

namespace tessel::shell {

namespace {

struct WindowCommand {
  std::string_view name;
  nlohmann::json (*query)(const WindowQuery&);
};

constexpr std::array<WindowCommand, 5> kCommands{{
    {"title", [](const WindowQuery& w) { return nlohmann::json(w.title()); }},
    {"is_maximized", [](const WindowQuery& w) { return nlohmann::json(w.is_maximized()); }},
    {"is_resizable", [](const WindowQuery& w) { return nlohmann::json(w.is_resizable()); }},
    {"inner_size",
     [](const WindowQuery& w) {
       PhysicalSize size = w.inner_size();
       return nlohmann::json{{"width", size.width}, {"height", size.height}};
     }},
    {"scale_factor", [](const WindowQuery& w) { return nlohmann::json(w.scale_factor()); }},
}};

// The label the call names in its arguments, else the calling window's.
Result<std::string> target_label(std::string_view command, const CommandCall& call) {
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
  return call.window_label;
}

CommandReply run(const WindowCommand& command, const WindowDirectory& windows, const CommandCall& call) {
  auto label = target_label(command.name, call);
  if (!label) return fail(std::move(label).error());
  auto window = windows.find_window(*label);
  if (!window) return fail("window not found");
  return command.query(*window);
}

}  // namespace

bool WindowPlugin::handle(std::string_view command, const CommandCall& call, Responder& reply) {
  for (const WindowCommand& known : kCommands) {
    if (known.name == command) {
      std::exchange(reply, nullptr)(run(known, windows_, call));
      return true;
    }
  }
  return false;
}

}  // namespace tessel::shell
