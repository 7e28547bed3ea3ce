// A top-level window holding the web view that shows one of the app's pages.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/app_context.h"
#include "shell/gtk/command_bridge.h"

namespace tessel::shell::gtk {

struct WebViewWindow {
  GtkWidget* window = nullptr;
  WebKitWebView* web_view = nullptr;
  BridgeTarget bridge;
};

// Creates and shows the window and starts loading its page. Destroying the window ends the
// event loop (the app has one window).
void open_window(WebViewWindow& out, const MainWindowConfig& config, WebKitWebContext* web_context,
                 const CallRouter& router);

// Makes the icon every window shows unless it names its own; an empty icon leaves the default.
void set_default_window_icon(const WindowIcon& icon);

}  // namespace tessel::shell::gtk
