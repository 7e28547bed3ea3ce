// A bare WebKitGTK window of our own showing a one-line page, made with the program's web-view
// settings: what the benchmarks measure the program against.
//
//   bare_web_view WIDTH HEIGHT PROFILE_FOLDER
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string>

#include "config/app_identifier.h"
#include "platform/allocator.h"
#include "shell/gtk/web_view_settings.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  tessel::platform::share_one_allocation_pool();  // as the program does
  tessel::shell::gtk::set_web_process_environment(tessel::config::kAppIdentifier);
  gtk_init(&argc, &argv);
  const std::string profile = argv[3];
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", (profile + "/webview").c_str(), "base-cache-directory",
                                      (profile + "/webview-cache").c_str(), nullptr);
  WebKitWebContext* context = tessel::shell::gtk::new_web_context(data);
  g_object_unref(data);

  WebKitSettings* settings = tessel::shell::gtk::new_web_view_settings();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
  g_object_unref(settings);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare web view");
  gtk_window_set_default_size(GTK_WINDOW(window), std::atoi(argv[1]), std::atoi(argv[2]));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(view, "<!doctype html><p>A one-line page.</p>", "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(context);
  return 0;
}
