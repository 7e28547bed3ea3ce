// The settings every web view of the program is made with, in one place so that the benchmarks'
// bare window is made with the same ones.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace tessel::shell::gtk {

// Web processes take their JavaScript engine's and their graphics driver's options from the
// environment they start with: this sets them (the driver's shader cache goes into the program's
// cache folder, under the program's identifier), leaving a value already set alone. Call it first in main, before any thread
// starts (the environment is not safe to change while another thread reads it).
void set_web_process_environment(std::string_view identifier);

// A new settings object (the caller owns the reference).
WebKitSettings* new_web_view_settings();

// A web context with the program's settings for its web processes, over the given data (the
// caller owns the context; the data is not taken).
WebKitWebContext* new_web_context(WebKitWebsiteDataManager* data);

}  // namespace tessel::shell::gtk
