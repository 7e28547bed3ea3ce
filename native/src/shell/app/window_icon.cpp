#include "shell/app/window_icon.h"

#include <cstddef>

namespace tessel::generated {
// Generated at build time from the page's icon.png.
extern const unsigned char window_icon_png[];
extern const std::size_t window_icon_png_size;
}  // namespace tessel::generated

namespace tessel::shell {

WindowIcon default_window_icon() {
  return {std::span<const std::uint8_t>(generated::window_icon_png, generated::window_icon_png_size)};
}

}  // namespace tessel::shell
