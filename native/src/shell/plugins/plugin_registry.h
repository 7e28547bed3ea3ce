// The plug-ins the shell has registered, by name. Registration may happen while calls are routed.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/acl/permission_catalogue.h"
#include "shell/plugins/plugin.h"

namespace tessel::shell {

class PluginRegistry {
 public:
  // Fails with "plugin NAME is already registered" when the name is taken.
  Status<> add(std::shared_ptr<Plugin> plugin);

  // The plug-in of that name, or null.
  std::shared_ptr<Plugin> find(std::string_view name) const;

  // Every plug-in, in the order it was added.
  std::vector<std::shared_ptr<Plugin>> in_order() const;

 private:
  mutable std::mutex mutex_;
  ByteOrderedMap<std::shared_ptr<Plugin>> plugins_;
  std::vector<std::shared_ptr<Plugin>> order_;
};

}  // namespace tessel::shell
