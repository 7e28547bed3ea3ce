// The main window of a shell running in this process, found by its title, and its web view.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tessel::test {

struct MainWebView {
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;  // null when there is no window titled "tessel"
};

inline MainWebView find_main_web_view() {
  MainWebView found;
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it; it = it->next) {
    if (g_strcmp0(gtk_window_get_title(GTK_WINDOW(it->data)), "tessel") == 0) {
      found.window = GTK_WIDGET(it->data);
      found.view = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(it->data)));
    }
  }
  g_list_free(windows);
  return found;
}

}  // namespace tessel::test
