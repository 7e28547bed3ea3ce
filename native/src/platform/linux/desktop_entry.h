// XDG autostart entries: the desktop entry file that starts a program at login.
#pragma once

#include <string>
#include <string_view>

#include "platform/autostart.h"

namespace tessel::platform {

// One argument of an Exec line: quoted when asked or when it holds a reserved character, with
// the quoting, field-code and string escapes applied.
std::string desktop_exec_argument(std::string_view argument, bool always_quote);

// The whole entry: type, name, the quoted program with its arguments, enabled.
std::string autostart_desktop_entry(const AutostartLauncher& launcher);

// Whether an entry's text is switched off (Hidden=true or X-GNOME-Autostart-enabled=false).
bool desktop_entry_disabled(std::string_view text);

}  // namespace tessel::platform
