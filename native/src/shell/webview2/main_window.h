// The app's Win32 windows: each a top-level window sized from its configuration for the monitor's
// DPI, holding one WebView2 web view, and the directory the "window" and "webview" plug-ins read.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app/app_context.h"
#include "shell/plugins/plugin_router.h"
#include "shell/plugins/window_query.h"
#include "shell/webview2/web_view.h"

namespace tessel::shell::webview2 {

struct WebViewWindow {
  std::string label;
  HWND window = nullptr;  // null once destroyed
  std::unique_ptr<WebView> web_view;
  bool minimizable = true;
  bool maximizable = true;
  bool resizable = true;
};

// The style a window of this configuration gets: a fixed frame when it is not resizable, and
// the maximise box only where the window may grow.
DWORD window_style(const MainWindowConfig& config);

// The window's outer size for a client area of the configured logical size at `dpi`.
SIZE window_size_for(const MainWindowConfig& config, UINT dpi);

// Whether the system's apps are to be drawn dark (the user's app mode).
bool apps_use_dark_theme();

// Creates the window (shown unless the configuration hides it); its web view is created by the
// caller. `out` must keep its address while the window lives. Destroying the window ends the event loop (the app has one window).
void open_window(WebViewWindow& out, const MainWindowConfig& config, HICON icon);

// The icon of the executable's first icon group, else `fallback` decoded; null when neither is.
HICON app_icon(const WindowIcon& fallback);

class WindowList : public WindowDirectory {
 public:
  std::deque<WebViewWindow>& windows() { return windows_; }
  std::shared_ptr<WindowQuery> find_window(std::string_view label) const override;
  std::vector<std::string> window_labels() const override;
  std::vector<Monitor> monitors() const override;
  std::optional<Monitor> primary_monitor() const override;
  PhysicalPosition cursor_position() const override;

 private:
  std::deque<WebViewWindow> windows_;
};

}  // namespace tessel::shell::webview2
