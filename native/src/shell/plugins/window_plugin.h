// The "window" plug-in: the read-only window commands our window answers truthfully.
#pragma once

#include "shell/plugin.h"
#include "shell/plugins/window_query.h"

namespace tessel::shell {

// Answers "title", "is_maximized", "is_resizable", "inner_size" ({"width", "height"}) and
// "scale_factor" for the window named by the optional argument "label", else the calling window.
class WindowPlugin : public Plugin {
 public:
  // Keeps a reference: the directory must outlive the plug-in.
  explicit WindowPlugin(const WindowDirectory& windows) : windows_(windows) {}

  std::string_view name() const override { return "window"; }
  bool handle(std::string_view command, const CommandCall& call, Responder& reply) override;

 private:
  const WindowDirectory& windows_;
};

}  // namespace tessel::shell
