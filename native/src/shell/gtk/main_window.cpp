#include "shell/gtk/main_window.h"

#include <string>

#include "shell/app_origin.h"
#include "shell/gtk/web_view_settings.h"

namespace tessel::shell::gtk {

void set_default_window_icon(const WindowIcon& icon) {
  const std::size_t stride = static_cast<std::size_t>(icon.width) * 4;
  if (icon.rgba.empty() || icon.rgba.size() != stride * icon.height) return;
  GBytes* pixels = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                                static_cast<int>(icon.height), static_cast<int>(stride));
  gtk_window_set_default_icon(pixbuf);
  g_object_unref(pixbuf);
  g_bytes_unref(pixels);
}

void open_window(WebViewWindow& out, const MainWindowConfig& config, WebKitWebContext* web_context,
                 const PluginRouter& router) {
  WebKitSettings* settings = new_web_view_settings();

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  auto* web_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "settings",
                                                settings, "user-content-manager", content, nullptr));
  g_object_unref(settings);

  out.label = config.label;
  out.web_view = web_view;
  out.bridge = BridgeTarget{web_view, &router, config.label, config.label};
  install_command_bridge(content, &out.bridge);
  g_object_unref(content);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  out.window = window;
  GtkWindow* w = GTK_WINDOW(window);
  gtk_window_set_title(w, config.title.c_str());
  const int width = static_cast<int>(config.width);
  const int height = static_cast<int>(config.height);
  gtk_window_set_default_size(w, width, height);
  if (!config.resizable) {
    // A fixed window takes its content's size, so the web view asks for exactly the inner size.
    gtk_widget_set_size_request(GTK_WIDGET(web_view), width, height);
  }
  gtk_window_set_resizable(w, config.resizable);
  gtk_window_set_decorated(w, config.decorations);
  gtk_window_set_deletable(w, config.closable);
  gtk_window_set_keep_above(w, config.always_on_top);
  gtk_window_set_keep_below(w, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(w, config.skip_taskbar);
  gtk_window_set_accept_focus(w, config.focus);
  if (config.center) gtk_window_set_position(w, GTK_WIN_POS_CENTER);
  if (config.visible_on_all_workspaces) gtk_window_stick(w);
  if (config.maximized) gtk_window_maximize(w);
  if (config.fullscreen) gtk_window_fullscreen(w);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(web_view));
  g_signal_connect(window, "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer data) { static_cast<WebViewWindow*>(data)->window = nullptr; }),
                   &out);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  webkit_web_view_load_uri(web_view, app_page_url(config.url).c_str());
  if (config.visible) gtk_widget_show_all(window);
}

namespace {

// Reads a live window; a destroyed one answers like a closed, empty window.
class GtkWindowQuery : public WindowQuery {
 public:
  explicit GtkWindowQuery(const WebViewWindow& window) : window_(window) {}

  std::string title() const override {
    const char* title = window_.window ? gtk_window_get_title(GTK_WINDOW(window_.window)) : nullptr;
    return title ? title : "";
  }
  bool is_maximized() const override {
    return window_.window && gtk_window_is_maximized(GTK_WINDOW(window_.window));
  }
  bool is_resizable() const override {
    return window_.window && gtk_window_get_resizable(GTK_WINDOW(window_.window));
  }
  PhysicalSize inner_size() const override {
    if (!window_.window) return {};
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(window_.window), &width, &height);
    const int scale = gtk_widget_get_scale_factor(window_.window);
    return {static_cast<std::uint32_t>(width * scale), static_cast<std::uint32_t>(height * scale)};
  }
  double scale_factor() const override {
    return window_.window ? static_cast<double>(gtk_widget_get_scale_factor(window_.window)) : 1.0;
  }

 private:
  const WebViewWindow& window_;
};

}  // namespace

std::shared_ptr<const WindowQuery> WindowList::find_window(std::string_view label) const {
  for (const WebViewWindow& window : windows_) {
    if (window.label == label && window.window) return std::make_shared<GtkWindowQuery>(window);
  }
  return nullptr;
}

}  // namespace tessel::shell::gtk
