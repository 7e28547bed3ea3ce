/*
 * Builds the plug-in list an application starts with, and sets single plug-ins up before
 * registering them.
 */
#include "shell/plugins/plugin_setup.h"

#include <string>
#include <utility>

#include "shell/app/application.h"
#include "shell/plugins/app_plugin.h"
#include "shell/plugins/window_plugin.h"

namespace tessel::shell {

Status<> add_plugins(Application& app, const WindowDirectory& windows, std::vector<std::shared_ptr<Plugin>> program_plugins) {
  const AppContext& context = app.context();
  std::vector<std::shared_ptr<Plugin>> plugins{
      std::make_shared<AppPlugin>(context.package, context.config.identifier),
      std::make_shared<WindowPlugin>(WindowPlugin::window(windows)),
      std::make_shared<WindowPlugin>(WindowPlugin::webview(windows))};
  for (auto& plugin : program_plugins) plugins.push_back(std::move(plugin));
  for (auto& plugin : plugins) {
    // Each plug-in goes through app.plugin; the first failure is returned unchanged and the
    // plug-ins after it are not added.
    if (Status<> added = app.plugin(std::move(plugin)); !added) return added;
  }
  return ok_unit;
}

Status<> set_up_plugin(PluginRegistry& plugins, Application& app, std::shared_ptr<Plugin> plugin) {
  const std::string name(plugin->name());
  // Tested before setup, so setup never runs for a name already taken; add tests the name again
  // under its own lock.
  if (plugins.find(name)) return fail("plugin " + name + " is already registered");
  if (Status<> ready = plugin->setup(app); !ready) return fail("plugin " + name + " failed to set up: " + ready.error());
  return plugins.add(std::move(plugin));
}

}  // namespace tessel::shell
