// The settings every web view of the program is made with, in one place so that the benchmarks'
// bare window is made with the same ones.
#pragma once

#include <webkit2/webkit2.h>

namespace tessel::shell::gtk {

// A new settings object (the caller owns the reference).
WebKitSettings* new_web_view_settings();

}  // namespace tessel::shell::gtk
