// Routes every page call: "plugin:" names through the access test to their plug-in, all other
// names to the program's own command handler, for the application's own page only.
#pragma once

#include <string>
#include <string_view>

#include "shell/acl/page_capability.h"
#include "shell/acl/permission_catalogue.h"
#include "shell/bridge/command.h"
#include "shell/plugins/plugin_registry.h"

namespace tessel::shell {

inline constexpr std::string_view kForeignPageRefusal = "Command calls are accepted from the application's own page only";

// "Command " + name + " not found".
std::string command_not_found(std::string_view name);

class PluginRouter {
 public:
  // Keeps references: the catalogue, capability and registry must outlive the router.
  PluginRouter(const PermissionCatalogue& catalogue, const PageCapability& capability,
               const PluginRegistry& plugins, CommandHandler own_commands);

  // Answers the call exactly once, through the plug-in or handler that takes it or with one of:
  // "Command NAME not allowed by ACL", "plugin PLUGIN not found", "Command COMMAND not found",
  // or kForeignPageRefusal for the program's own commands called from another origin.
  void route(Invoke invoke) const;

 private:
  bool allowed(std::string_view key, const CommandCall& call) const;

  const PermissionCatalogue& catalogue_;
  const PageCapability& capability_;
  const PluginRegistry& plugins_;
  CommandHandler own_commands_;
};

}  // namespace tessel::shell
