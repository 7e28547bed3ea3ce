// The default window icon compiled into the program: the logo, a 512 x 512 PNG.
#pragma once

#include <cstdint>
#include <span>

namespace tessel::shell {

// An image file's bytes (PNG), decoded where the icon is set.
struct WindowIcon {
  std::span<const std::uint8_t> png;
};

// The page's icon.png, byte for byte.
WindowIcon default_window_icon();

}  // namespace tessel::shell
