// The plug-in steps every engine's application takes alike.
#pragma once

#include <memory>
#include <vector>

#include "common/result.h"
#include "shell/app/app_context.h"
#include "shell/plugins/plugin.h"
#include "shell/plugins/plugin_registry.h"
#include "shell/plugins/window_query.h"

namespace tessel::shell {

class Application;

// Adds the shell's own plug-ins ("app", "window", "webview" on `windows`), then the program's in
// registration order; stops at the first that fails.
Status<> add_plugins(Application& app, const WindowDirectory& windows, std::vector<std::shared_ptr<Plugin>> program_plugins);

// Sets the plug-in up and adds it. Fails, leaving it out, when its name is taken or its setup fails.
Status<> set_up_plugin(PluginRegistry& plugins, Application& app, std::shared_ptr<Plugin> plugin);

}  // namespace tessel::shell
