// The start-at-login plug-in: the launcher record and the page's three commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/autostart.h"
#include "shell/bridge/command.h"

namespace tessel::shell {

inline constexpr std::string_view kAutostartPluginName = "autostart";

class AutostartFacility {
 public:
  // The plug-in's start-up: finds the running executable and keeps the launcher record.
  static Result<AutostartFacility> init(std::string app_name, std::vector<std::string> args);
  explicit AutostartFacility(platform::AutostartLauncher launcher) : launcher_(std::move(launcher)) {}

  const platform::AutostartLauncher& launcher() const { return launcher_; }

  Status<> enable() const { return platform::enable_autostart(launcher_); }
  Status<> disable() const { return platform::disable_autostart(launcher_); }
  Result<bool> is_enabled() const { return platform::autostart_enabled(launcher_); }

 private:
  platform::AutostartLauncher launcher_;
};

// The page commands; each replies null, or true/false for is_enabled, or the error's text.
void handle_autostart_enable(const AutostartFacility& facility, Responder reply);
void handle_autostart_disable(const AutostartFacility& facility, Responder reply);
void handle_autostart_is_enabled(const AutostartFacility& facility, Responder reply);

// Runs the command of that name ("enable", "disable", "is_enabled"), moving reply out; returns
// false and leaves reply alone for any other name.
bool handle_autostart_command(const AutostartFacility& facility, std::string_view command, Responder& reply);

}  // namespace tessel::shell
