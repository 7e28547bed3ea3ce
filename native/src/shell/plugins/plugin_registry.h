// The plug-ins the shell has registered, by name. Registration may happen while calls are routed.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>

#include "common/result.h"
#include "shell/acl/permission_catalogue.h"
#include "shell/plugin.h"

namespace tessel::shell {

class PluginRegistry {
 public:
  // Fails with "plugin NAME is already registered" when the name is taken.
  Status<> add(std::shared_ptr<Plugin> plugin);

  // The plug-in of that name, or null.
  std::shared_ptr<Plugin> find(std::string_view name) const;

 private:
  mutable std::mutex mutex_;
  ByteOrderedMap<std::shared_ptr<Plugin>> plugins_;
};

}  // namespace tessel::shell
