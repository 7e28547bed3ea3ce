// The default window icon compiled into the program: the logo, 512 x 512 straight-alpha RGBA.
#pragma once

#include "shell/app_context.h"

namespace tessel::shell {

// The same image as the page's icon.png, rows top to bottom, 1,048,576 bytes.
WindowIcon default_window_icon();

}  // namespace tessel::shell
