/*
 * Decides for each page call whether it may run and who answers it, replying with a failure
 * whenever no plug-in or handler takes it.
 */
#include "shell/plugins/plugin_router.h"

#include <string>

#include "shell/acl/access_check.h"

namespace tessel::shell {

namespace {

void refuse(Invoke& invoke, std::string message) { invoke.reply(fail(std::move(message))); }

std::string not_found(std::string_view command) { return "Command " + std::string(command) + " not found"; }

}  // namespace

PluginRouter::PluginRouter(const PermissionCatalogue& catalogue, const PageCapability& capability,
                           const PluginRegistry& plugins, CommandHandler own_commands)
    : catalogue_(catalogue), capability_(capability), plugins_(plugins), own_commands_(std::move(own_commands)) {}

bool PluginRouter::allowed(std::string_view key, const CommandCall& call) const {
  // Allowed only when check_access succeeds for the caller's window, web view and origin; its
  // error text is dropped.
  return check_access(capability_, key, {call.window_label, call.webview_label, call.origin}).has_value();
}

void PluginRouter::route(Invoke invoke) const {
  const std::string& name = invoke.call.name;

  if (auto split = split_plugin_command(name)) {
    // The access test runs on the whole name before the plug-in is looked up, so a refused call
    // never learns whether the plug-in exists.
    if (!allowed(name, invoke.call)) return refuse(invoke, "Command " + name + " not allowed by ACL");
    auto plugin = plugins_.find(split->plugin);
    if (!plugin) return refuse(invoke, "plugin " + std::string(split->plugin) + " not found");
    // A plug-in that returns false has left the reply in place, so it can still be refused here.
    if (!plugin->handle(split->command, invoke.call, invoke.reply)) refuse(invoke, not_found(split->command));
    return;
  }

  // The program's own commands are under the test only when a manifest claims them.
  if (catalogue_.find_manifest(kAppAclManifestKey) && !allowed(name, invoke.call)) {
    return refuse(invoke, "Command " + name + " not allowed by ACL");
  }
  // A missing handler and one that declines both give "Command NAME not found".
  if (!own_commands_ || !own_commands_(invoke)) refuse(invoke, not_found(name));
}

}  // namespace tessel::shell
