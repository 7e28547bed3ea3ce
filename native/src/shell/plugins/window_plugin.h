// The "window" and "webview" plug-ins: the commands the page is granted, answered from the app's
// real windows and web views.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shell/plugins/plugin.h"
#include "shell/plugins/window_query.h"

namespace tessel::shell {

struct WindowCommand;

// Each command acts on the window (or web view) named by the optional argument "label", else on
// the calling one.
class WindowPlugin : public Plugin {
 public:
  // The two plug-ins; each keeps a reference: the directory must outlive it.
  static WindowPlugin window(const WindowDirectory& windows);
  static WindowPlugin webview(const WindowDirectory& windows);

  std::string_view name() const override { return name_; }
  bool handle(std::string_view command, const CommandCall& call, Responder& reply) override;

 private:
  using OwnLabel = std::string CommandCall::*;
  WindowPlugin(std::string_view name, std::span<const WindowCommand> commands, OwnLabel own_label,
               const WindowDirectory& windows)
      : name_(name), commands_(commands), own_label_(own_label), windows_(windows) {}

  std::string_view name_;
  std::span<const WindowCommand> commands_;
  OwnLabel own_label_;  // the caller's label when the call names none
  const WindowDirectory& windows_;
};

}  // namespace tessel::shell
