// A top-level window holding the web view that shows one of the app's pages.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app/app_context.h"
#include "shell/gtk/command_bridge.h"
#include "shell/plugins/window_query.h"

namespace tessel::shell::gtk {

struct WebViewWindow {
  std::string label;
  GtkWidget* window = nullptr;  // null once destroyed
  WebKitWebView* web_view = nullptr;
  BridgeTarget bridge;
  bool minimizable = true;  // as configured; GTK keeps no such flag
  bool maximizable = true;
};

// Creates and shows the window and starts loading its page. Destroying the window ends the
// event loop (the app has one window).
void open_window(WebViewWindow& out, const MainWindowConfig& config, WebKitWebContext* web_context,
                 const PluginRouter& router);

// The icon decoded (a new reference), or null when it is empty or not an image gdk-pixbuf reads.
GdkPixbuf* window_icon_pixbuf(const WindowIcon& icon);

// Makes the icon every window shows unless it names its own, in each size window managers pick
// from; an icon that does not decode leaves the default.
void set_default_window_icon(const WindowIcon& icon);

// The application's windows by label and their display, for the "window" and "webview" plug-ins. Read on the main thread.
class WindowList : public WindowDirectory {
 public:
  // Stable addresses: the bridges point into the entries.
  std::deque<WebViewWindow>& windows() { return windows_; }
  std::shared_ptr<WindowQuery> find_window(std::string_view label) const override;
  std::vector<std::string> window_labels() const override;
  std::vector<Monitor> monitors() const override;
  std::optional<Monitor> primary_monitor() const override;
  PhysicalPosition cursor_position() const override;

 private:
  std::deque<WebViewWindow> windows_;
};

}  // namespace tessel::shell::gtk
