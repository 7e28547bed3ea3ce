// A small X client for tests: finds a window by title, reads its geometry, size hints and pixels,
// and asks it to close as a window manager would.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessel::test {

using XWindowId = unsigned long;

struct WindowGeometry {
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
};

struct SizeHints {
  bool has_min = false;
  bool has_max = false;
  int min_width = 0, min_height = 0, max_width = 0, max_height = 0;
};

class X11Client {
 public:
  explicit X11Client(const std::string& display);  // throws when the display cannot be opened
  ~X11Client();
  X11Client(const X11Client&) = delete;
  X11Client& operator=(const X11Client&) = delete;

  // The first viewable window titled `title`, polled until `timeout`.
  std::optional<XWindowId> wait_for_window(const std::string& title, std::chrono::milliseconds timeout);
  WindowGeometry geometry(XWindowId window);
  SizeHints size_hints(XWindowId window);
  // The window's pixels as 0xRRGGBB, row by row; empty when it cannot be read.
  std::vector<std::uint32_t> capture(XWindowId window);
  // One pixel of the window as 0xRRGGBB; nothing when it cannot be read.
  std::optional<std::uint32_t> pixel(XWindowId window, int x, int y);
  // A 32-bit property of the window (such as _NET_WM_ICON) as its values; empty when absent.
  std::vector<unsigned long> cardinals(XWindowId window, const std::string& property);
  // Sends WM_DELETE_WINDOW, the close request of the window's title-bar button.
  void request_close(XWindowId window);

 private:
  void* display_;
};

// Whether an image holds more than one colour.
bool has_content(const std::vector<std::uint32_t>& pixels);

}  // namespace tessel::test
