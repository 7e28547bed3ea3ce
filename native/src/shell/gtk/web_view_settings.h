// The settings every web view of the program is made with, in one place so that the benchmarks'
// bare window is made with the same ones.
#pragma once

#include <webkit2/webkit2.h>

namespace tessel::shell::gtk {

// A new settings object (the caller owns the reference).
WebKitSettings* new_web_view_settings();

// A web context with the program's settings for its web processes, over the given data (the
// caller owns the context; the data is not taken). It sets the JavaScript engine's options in this
// process's environment, so call it while no other thread reads the environment.
WebKitWebContext* new_web_context(WebKitWebsiteDataManager* data);

}  // namespace tessel::shell::gtk
