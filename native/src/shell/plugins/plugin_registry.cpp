/*
 * Keeps plug-ins by name under one mutex, so adding and looking up may overlap.
 */
#include "shell/plugins/plugin_registry.h"

#include <string>

namespace tessel::shell {

Status<> PluginRegistry::add(std::shared_ptr<Plugin> plugin) {
  std::string name(plugin->name());
  // The name test and the insertion share one lock, so two adds of the same name cannot both
  // succeed.
  std::lock_guard lock(mutex_);
  if (plugins_.contains(name)) return fail("plugin " + name + " is already registered");
  plugins_.emplace(std::move(name), std::move(plugin));
  return ok_unit;
}

std::shared_ptr<Plugin> PluginRegistry::find(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = plugins_.find(name);
  return it == plugins_.end() ? nullptr : it->second;
}

}  // namespace tessel::shell
