// The plug-ins that carry the shell's facilities: logging ("log"), the settings stores ("store")
// and start at login ("autostart").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/facilities/autostart_facility.h"
#include "shell/plugins/plugin.h"

namespace tessel::shell {

// Starts the logging facility from the application's identifier and package name when it is set
// up; a failure stops the application from being built.
class LogPlugin : public Plugin {
 public:
  std::string_view name() const override { return "log"; }
  Status<> setup(Application& app) override;
};

// Saves every open settings store once more at exit. Offers the page no command of its own.
class StorePlugin : public Plugin {
 public:
  std::string_view name() const override { return "store"; }
  void on_exit() override;
};

// Keeps the launcher record of the running executable and answers "enable", "disable" and
// "is_enabled".
class AutostartPlugin : public Plugin {
 public:
  AutostartPlugin(std::string app_name, std::vector<std::string> args)
      : app_name_(std::move(app_name)), args_(std::move(args)) {}

  std::string_view name() const override { return kAutostartPluginName; }
  Status<> setup(Application& app) override;
  bool handle(std::string_view command, const CommandCall& call, Responder& reply) override;

  // The facility once setup has succeeded, else null.
  const AutostartFacility* facility() const { return facility_ ? &*facility_ : nullptr; }

 private:
  std::string app_name_;
  std::vector<std::string> args_;
  std::optional<AutostartFacility> facility_;
};

}  // namespace tessel::shell
