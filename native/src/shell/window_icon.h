// The default window icon compiled into the program: the logo, 512 x 512 straight-alpha RGBA.
#pragma once

#include <cstdint>
#include <span>

namespace tessel::shell {

// Straight-alpha RGBA, rows top to bottom.
struct WindowIcon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The same image as the page's icon.png, rows top to bottom, 1,048,576 bytes.
WindowIcon default_window_icon();

}  // namespace tessel::shell
