// Routes every page call: "plugin:" names through the access test to their plug-in, all other
// names to the program's own command handler.
#pragma once

#include "shell/acl/page_capability.h"
#include "shell/acl/permission_catalogue.h"
#include "shell/command.h"
#include "shell/plugins/plugin_registry.h"

namespace tessel::shell {

class PluginRouter {
 public:
  // Keeps references: the catalogue, capability and registry must outlive the router.
  PluginRouter(const PermissionCatalogue& catalogue, const PageCapability& capability,
               const PluginRegistry& plugins, CommandHandler own_commands);

  // Answers the call exactly once, through the plug-in or handler that takes it or with one of:
  // "Command NAME not allowed by ACL", "plugin PLUGIN not found", "Command COMMAND not found".
  void route(Invoke invoke) const;

 private:
  bool allowed(std::string_view key, const CommandCall& call) const;

  const PermissionCatalogue& catalogue_;
  const PageCapability& capability_;
  const PluginRegistry& plugins_;
  CommandHandler own_commands_;
};

}  // namespace tessel::shell
