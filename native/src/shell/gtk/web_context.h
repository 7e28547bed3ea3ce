// The WebKit context every web view of the app shares: profile folders and the app's scheme.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/app/app_context.h"

namespace tessel::shell::gtk {

// `context` must outlive the returned web context (it serves the page files).
WebKitWebContext* create_web_context(const AppContext& context);

}  // namespace tessel::shell::gtk
