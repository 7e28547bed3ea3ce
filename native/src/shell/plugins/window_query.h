// What the "window" plug-in reads from a window; the GTK window implements it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessel::shell {

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Read on the shell's main thread.
class WindowQuery {
 public:
  virtual ~WindowQuery() = default;
  virtual std::string title() const = 0;
  virtual bool is_maximized() const = 0;
  virtual bool is_resizable() const = 0;
  virtual PhysicalSize inner_size() const = 0;  // the client area, in device pixels
  virtual double scale_factor() const = 0;
};

// The window of a label, or null when there is none.
class WindowDirectory {
 public:
  virtual ~WindowDirectory() = default;
  virtual std::shared_ptr<const WindowQuery> find_window(std::string_view label) const = 0;
};

}  // namespace tessel::shell
