/*
 * Builds the GTK windows that hold the program's web views and answers queries about them.
 * open_window creates a web view with its own content manager and command bridge, puts it in a
 * top-level window set up from MainWindowConfig, paints it in the page's background colour and
 * loads the app page. Destroying any such window quits the GTK main loop. WindowList hands out
 * GtkWindowQuery objects that read live GTK and GDK state and turn logical pixels into physical
 * ones by multiplying by the scale factor. A WebViewWindow entry must keep its address while its
 * window lives, because the bridge target and the destroy handler point into it.
 */
#include "shell/gtk/main_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "shell/bridge/app_origin.h"
#include "shell/gtk/web_view_settings.h"

namespace tessel::shell::gtk {

namespace {

// The sizes task bars, docks and title bars pick from; GTK leaves a lone large icon out of
// _NET_WM_ICON, so each is made from the compiled-in image.
constexpr int kWindowIconSizes[] = {16, 32, 48, 64, 128, 256};

}  // namespace

// Decodes the compiled-in PNG bytes; the caller gets a new reference to unref, or null when the
// bytes are empty or do not decode.
GdkPixbuf* window_icon_pixbuf(const WindowIcon& icon) {
  if (icon.png.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  const bool written = gdk_pixbuf_loader_write(loader, icon.png.data(), icon.png.size(), nullptr);
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);  // also after a failed write
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  // The loader owns the pixbuf it produced, so this reference keeps the image alive after the
  // loader is released below.
  if (pixbuf) g_object_ref(pixbuf);
  g_object_unref(loader);
  return pixbuf;
}

void set_default_window_icon(const WindowIcon& icon) {
  GdkPixbuf* pixbuf = window_icon_pixbuf(icon);
  // A missing or undecodable image leaves GTK's default icon as it was.
  if (!pixbuf) return;
  GList* sizes = nullptr;
  for (int size : kWindowIconSizes) {
    // Each scaled copy is a new pixbuf whose reference the list holds until g_list_free_full
    // releases it.
    sizes = g_list_append(sizes, gdk_pixbuf_scale_simple(pixbuf, size, size, GDK_INTERP_BILINEAR));
  }
  // GTK keeps its own references to the icons, which is why the list and its references can be
  // freed right after.
  gtk_window_set_default_icon_list(sizes);
  g_list_free_full(sizes, g_object_unref);
  g_object_unref(pixbuf);
}

namespace {

// The page follows the colour scheme the web view reports, which WebKitGTK takes from the GTK
// settings and GTK_THEME in this order.
bool prefers_dark_scheme() {
  gboolean prefer_dark = FALSE;
  char* theme_name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               &theme_name, nullptr);
  // A theme name such as "Adwaita-dark" counts as dark even without the prefer-dark setting.
  const bool dark_theme = theme_name && g_str_has_suffix(theme_name, "-dark");
  g_free(theme_name);
  if (prefer_dark || dark_theme) return true;
  const char* env_theme = g_getenv("GTK_THEME");
  // GTK_THEME names a variant after a colon, as in "Adwaita:dark".
  return env_theme && g_str_has_suffix(env_theme, ":dark");
}

// Window and web view start in the page's own background colour, so that nothing lighter or
// darker shows before the page's first frame.
void paint_page_background(GtkWidget* window, WebKitWebView* web_view) {
  // The page's background colour in its light and dark themes.
  const std::string colour = prefers_dark_scheme() ? "#0a0a0a" : "#ffffff";
  GdkRGBA background;
  gdk_rgba_parse(&background, colour.c_str());
  webkit_web_view_set_background_color(web_view, &background);
  GtkCssProvider* css = gtk_css_provider_new();
  const std::string rule = "window { background-color: " + colour + "; }";
  // A length of -1 reads the rule up to its terminating NUL.
  gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The style context keeps its own reference to the provider, so this one can be dropped.
  g_object_unref(css);
  // The X window's own background too, so that the server fills it in that colour from the moment
  // it is mapped, before GTK and the web view have drawn their first frame (black otherwise).
  g_signal_connect_data(
      window, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer data) {
        // The deprecation guard covers the one call that sets the GDK window's background.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gdk_window_set_background_rgba(gtk_widget_get_window(widget), static_cast<const GdkRGBA*>(data));
        G_GNUC_END_IGNORE_DEPRECATIONS
      }),
      gdk_rgba_copy(&background), +[](gpointer data, GClosure*) { gdk_rgba_free(static_cast<GdkRGBA*>(data)); },
      G_CONNECT_AFTER);
}

}  // namespace

void open_window(WebViewWindow& out, const MainWindowConfig& config, WebKitWebContext* web_context,
                 const PluginRouter& router) {
  // The web view takes its own references to the settings and the content manager, so both local
  // references are dropped once it exists.
  WebKitSettings* settings = new_web_view_settings();

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  auto* web_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "settings",
                                                settings, "user-content-manager", content, nullptr));
  g_object_unref(settings);

  out.label = config.label;
  out.web_view = web_view;
  out.minimizable = config.minimizable;
  out.maximizable = config.maximizable;
  // The bridge holds a pointer to the router and is itself reached through &out.bridge, so `out`
  // and `router` must outlive the web view; window and web view labels are the same label.
  out.bridge = BridgeTarget{web_view, &router, config.label, config.label};
  install_command_bridge(content, &out.bridge);
  g_object_unref(content);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  out.window = window;
  GtkWindow* w = GTK_WINDOW(window);
  gtk_window_set_title(w, config.title.c_str());
  // The configured sizes are cast to int for GTK without any range check.
  const int width = static_cast<int>(config.width);
  const int height = static_cast<int>(config.height);
  gtk_window_set_default_size(w, width, height);
  if (!config.resizable) {
    // A fixed window takes its content's size, so the web view asks for exactly the inner size.
    gtk_widget_set_size_request(GTK_WIDGET(web_view), width, height);
  }
  // Set after the size request, so a fixed window's size follows the web view's request.
  gtk_window_set_resizable(w, config.resizable);
  gtk_window_set_decorated(w, config.decorations);
  gtk_window_set_deletable(w, config.closable);
  gtk_window_set_keep_above(w, config.always_on_top);
  gtk_window_set_keep_below(w, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(w, config.skip_taskbar);
  gtk_window_set_accept_focus(w, config.focus);
  // Centring only takes effect when the window is first shown.
  if (config.center) gtk_window_set_position(w, GTK_WIN_POS_CENTER);
  if (config.visible_on_all_workspaces) gtk_window_stick(w);
  if (config.maximized) gtk_window_maximize(w);
  if (config.fullscreen) gtk_window_fullscreen(w);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(web_view));
  paint_page_background(window, web_view);
  // Runs first of the two destroy handlers: clearing the pointer makes queries, the label list and
  // find_window treat this window as closed.
  g_signal_connect(window, "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer data) { static_cast<WebViewWindow*>(data)->window = nullptr; }),
                   &out);
  // Closing any one window ends gtk_main, and with it the application's run.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  // Loading starts even for a hidden window, so the page is ready once the window is shown.
  webkit_web_view_load_uri(web_view, app_page_url(config.url).c_str());
  if (config.visible) gtk_widget_show_all(window);
}

namespace {

// Negative products clamp to zero; for example 800 logical pixels at scale 2 give 1600, and -5
// gives 0.
std::uint32_t physical(int logical, int scale) { return static_cast<std::uint32_t>(std::max(0, logical * scale)); }
// Positions are not clamped, so a monitor left of or above the origin keeps its negative
// coordinates.
PhysicalPosition physical_position(int x, int y, int scale) { return {x * scale, y * scale}; }

// GDK reports the geometry in logical pixels and an integer scale, which is also the scale factor
// returned.
Monitor monitor_of(GdkMonitor* monitor) {
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return {model ? model : "", {physical(area.width, scale), physical(area.height, scale)},
          physical_position(area.x, area.y, scale), static_cast<double>(scale)};
}

// The theme GTK draws with: GTK_THEME ("Name" or "Name:variant") over the settings.
Theme current_theme() {
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name,
               nullptr);
  const char* forced = g_getenv("GTK_THEME");
  const bool from_env = forced && *forced;
  // A non-empty GTK_THEME replaces the settings' theme name; "Adwaita:dark" lowercases to text
  // containing "dark".
  gchar* lower = g_ascii_strdown(from_env ? forced : (name ? name : ""), -1);
  // The prefer-dark setting only counts when GTK_THEME does not force a theme.
  const bool dark = std::strstr(lower, "dark") != nullptr || (!from_env && prefer_dark);
  g_free(lower);
  g_free(name);
  return dark ? Theme::Dark : Theme::Light;
}

// Reads and acts on a live window; a destroyed one answers like a closed, empty window.
class GtkWindowQuery : public WindowQuery {
 public:
  // Only a reference is kept, so the WebViewWindow entry must outlive this query.
  explicit GtkWindowQuery(const WebViewWindow& window) : window_(window) {}

  WindowState state() const override {
    WindowState s;
    // A destroyed window returns a default-constructed state.
    if (!window_.window) return s;
    GtkWindow* w = GTK_WINDOW(window_.window);
    const int scale = gtk_widget_get_scale_factor(window_.window);
    const char* title = gtk_window_get_title(w);
    s.title = title ? title : "";
    s.scale_factor = scale;
    int width = 0;
    int height = 0;
    gtk_window_get_size(w, &width, &height);
    s.inner_size = {physical(width, scale), physical(height, scale)};
    // Outer equals inner until a realized GDK window can report its frame.
    s.outer_size = s.inner_size;
    if (GdkWindow* gdk = gtk_widget_get_window(window_.window)) {
      int x = 0;
      int y = 0;
      gdk_window_get_origin(gdk, &x, &y);
      s.inner_position = physical_position(x, y, scale);
      // The frame a window manager adds; the window itself when there is none.
      GdkRectangle frame{};
      gdk_window_get_frame_extents(gdk, &frame);
      s.outer_position = physical_position(frame.x, frame.y, scale);
      s.outer_size = {physical(frame.width, scale), physical(frame.height, scale)};
      const GdkWindowState flags = gdk_window_get_state(gdk);
      s.always_on_top = flags & GDK_WINDOW_STATE_ABOVE;
      s.fullscreen = flags & GDK_WINDOW_STATE_FULLSCREEN;
      s.minimized = flags & GDK_WINDOW_STATE_ICONIFIED;
    }
    s.theme = current_theme();
    s.closable = gtk_window_get_deletable(w);
    s.decorated = gtk_window_get_decorated(w);
    s.enabled = gtk_widget_is_sensitive(window_.window);
    s.focused = gtk_window_is_active(w);
    s.resizable = gtk_window_get_resizable(w);
    // A window that cannot be resized is never reported as maximizable.
    s.maximizable = window_.maximizable && s.resizable;
    s.maximized = gtk_window_is_maximized(w);
    s.minimizable = window_.minimizable;
    s.visible = gtk_widget_is_visible(window_.window);
    return s;
  }

  std::optional<Monitor> current_monitor() const override {
    GdkWindow* gdk = window_.window ? gtk_widget_get_window(window_.window) : nullptr;
    if (!gdk) return std::nullopt;
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk);
    if (!monitor) return std::nullopt;
    return monitor_of(monitor);
  }

  // The allocation is relative to the containing window, so this is the web view's offset inside
  // it.
  PhysicalPosition webview_position() const override {
    if (!window_.window) return {};
    GtkAllocation area{};
    gtk_widget_get_allocation(GTK_WIDGET(window_.web_view), &area);
    return physical_position(area.x, area.y, gtk_widget_get_scale_factor(GTK_WIDGET(window_.web_view)));
  }

  PhysicalSize webview_size() const override {
    if (!window_.window) return {};
    GtkAllocation area{};
    gtk_widget_get_allocation(GTK_WIDGET(window_.web_view), &area);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_.web_view));
    return {physical(area.width, scale), physical(area.height, scale)};
  }

  void toggle_maximize() override {
    if (!window_.window) return;
    GtkWindow* w = GTK_WINDOW(window_.window);
    if (gtk_window_is_maximized(w)) {
      gtk_window_unmaximize(w);
    } else {
      gtk_window_maximize(w);
    }
  }

  void toggle_devtools() override {
    if (!window_.window) return;
    // A build without developer tools has nothing to open.
    if (!webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(window_.web_view))) return;
    // The inspector's own web view is non-null while it is open, which decides between closing and
    // showing it.
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(window_.web_view);
    if (webkit_web_inspector_get_web_view(inspector)) {
      webkit_web_inspector_close(inspector);
    } else {
      webkit_web_inspector_show(inspector);
    }
  }

 private:
  const WebViewWindow& window_;
};

}  // namespace

// Null for an unknown label or a destroyed window; with duplicate labels the first live entry
// wins.
std::shared_ptr<WindowQuery> WindowList::find_window(std::string_view label) const {
  for (const WebViewWindow& window : windows_) {
    if (window.label == label && window.window) return std::make_shared<GtkWindowQuery>(window);
  }
  return nullptr;
}

std::vector<std::string> WindowList::window_labels() const {
  std::vector<std::string> labels;
  for (const WebViewWindow& window : windows_) {
    if (window.window) labels.push_back(window.label);
  }
  return labels;
}

std::vector<Monitor> WindowList::monitors() const {
  std::vector<Monitor> monitors;
  GdkDisplay* display = gdk_display_get_default();
  // Without a default display the list is empty.
  const int count = display ? gdk_display_get_n_monitors(display) : 0;
  for (int i = 0; i < count; ++i) {
    if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) monitors.push_back(monitor_of(monitor));
  }
  return monitors;
}

std::optional<Monitor> WindowList::primary_monitor() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  if (!monitor) return std::nullopt;
  return monitor_of(monitor);
}

PhysicalPosition WindowList::cursor_position() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return {};
  int x = 0;
  int y = 0;
  // The pointer position is in logical screen coordinates, scaled by the monitor under it, or by 1
  // when no monitor is found there.
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  return physical_position(x, y, monitor ? gdk_monitor_get_scale_factor(monitor) : 1);
}

}  // namespace tessel::shell::gtk
