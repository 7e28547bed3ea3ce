// What the "window" and "webview" plug-ins read from the app's windows; the GTK shell implements
// it. Sizes and positions are in physical (device) pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessel::shell {

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct Monitor {
  std::string name;  // empty when the display names none
  PhysicalSize size;
  PhysicalPosition position;
  double scale_factor = 1.0;
};

enum class Theme { Light, Dark };

// One window as it is at the moment of asking.
struct WindowState {
  std::string title;
  PhysicalPosition inner_position;  // the client area's top-left corner on the screen
  PhysicalPosition outer_position;  // the frame's, when a window manager draws one
  PhysicalSize inner_size;
  PhysicalSize outer_size;
  double scale_factor = 1.0;
  Theme theme = Theme::Light;
  bool always_on_top = false;
  bool closable = false;
  bool decorated = false;
  bool enabled = false;
  bool focused = false;
  bool fullscreen = false;
  bool maximizable = false;  // false for a window of fixed size
  bool maximized = false;
  bool minimizable = false;
  bool minimized = false;
  bool resizable = false;
  bool visible = false;
};

// A window and its one web view. Used on the shell's main thread.
class WindowQuery {
 public:
  virtual ~WindowQuery() = default;
  virtual WindowState state() const = 0;
  // The monitor that holds most of the window, or none.
  virtual std::optional<Monitor> current_monitor() const = 0;
  // The web view within the window.
  virtual PhysicalPosition webview_position() const = 0;
  virtual PhysicalSize webview_size() const = 0;
  // Maximises or restores; the caller checks that the window is maximisable.
  virtual void toggle_maximize() = 0;
  // Opens or closes the web view's developer tools; nothing when the build has none.
  virtual void toggle_devtools() = 0;
};

// The app's windows and the display they are on.
class WindowDirectory {
 public:
  virtual ~WindowDirectory() = default;
  // The window of a label, or null when there is none.
  virtual std::shared_ptr<WindowQuery> find_window(std::string_view label) const = 0;
  // The labels of the open windows (each window has one web view of the same label).
  virtual std::vector<std::string> window_labels() const = 0;
  virtual std::vector<Monitor> monitors() const = 0;
  virtual std::optional<Monitor> primary_monitor() const = 0;
  // The pointer on the screen, in physical pixels.
  virtual PhysicalPosition cursor_position() const = 0;
};

}  // namespace tessel::shell
