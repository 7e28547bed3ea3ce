/*
 * Creates and sizes the app's top-level windows, passes their messages on to the web view each
 * holds, and answers the window and monitor questions of plug-ins through WindowList. open_window
 * stores its WebViewWindow's address in the window's user data for window_procedure, and the deque
 * keeps those addresses fixed as entries are added. Win32WindowQuery reads live state through a
 * referenced entry, and destroyed windows, their handle nulled, drop out of lookups.
 */
#include "shell/webview2/main_window.h"

#include <dwmapi.h>
#include <shellscalingapi.h>

#include <algorithm>
#include <cmath>

#include "shell/webview2/com.h"

namespace tessel::shell::webview2 {
namespace {

constexpr wchar_t kWindowClass[] = L"tessel_window";
constexpr UINT kDefaultDpi = 96;
#ifndef DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr DWORD DWMWA_USE_IMMERSIVE_DARK_MODE = 20;
#endif

// Physical pixels per logical pixel: 144 DPI gives 1.5, the default 96 gives 1.0.
double scale_of(UINT dpi) { return static_cast<double>(dpi) / kDefaultDpi; }

// The title bar in the system's app theme.
void apply_frame_theme(HWND window) {
  const BOOL dark = apps_use_dark_theme();
  DwmSetWindowAttribute(window, DWMWA_USE_IMMERSIVE_DARK_MODE, &dark, sizeof dark);
}

Monitor monitor_of(HMONITOR handle) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(handle, &info);
  UINT dpi_x = kDefaultDpi, dpi_y = kDefaultDpi;
  if (FAILED(GetDpiForMonitor(handle, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y))) dpi_x = kDefaultDpi;
  // rcMonitor covers the whole monitor, taskbar included, in virtual-screen coordinates, so a
  // monitor left of or above the primary has a negative origin.
  const RECT& area = info.rcMonitor;
  return {narrow(info.szDevice),
          {static_cast<std::uint32_t>(area.right - area.left), static_cast<std::uint32_t>(area.bottom - area.top)},
          {area.left, area.top},
          scale_of(dpi_x)};
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null for messages sent during CreateWindowExW, before open_window stores the entry, and the
  // web view is null until the caller creates it; each case checks both.
  auto* entry = reinterpret_cast<WebViewWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_SIZE:
      if (entry && entry->web_view) entry->web_view->fit();
      return 0;
    // Posted by a web view's reply callback from any thread, so replies are written to the page on
    // this window's thread.
    case kRepliesReadyMessage:
      if (entry && entry->web_view) entry->web_view->send_replies();
      return 0;
    case WM_DPICHANGED: {
      // Adopting the rectangle Windows suggests keeps the window's logical size when it moves to a
      // monitor of another DPI.
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETTINGCHANGE:
      // Sent when the user switches app mode; the message still goes on to DefWindowProcW.
      if (lparam && std::wstring_view(reinterpret_cast<const wchar_t*>(lparam)) == L"ImmersiveColorSet") {
        apply_frame_theme(window);
      }
      break;
    case WM_DESTROY:
      // Nulling the handle hides this window from WindowList lookups; quitting here ends run's
      // message loop whichever window closes.
      if (entry) entry->window = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

class Win32WindowQuery : public WindowQuery {
 public:
  // Holds a reference to the entry, so it must not outlive the WindowList that owns it.
  explicit Win32WindowQuery(const WebViewWindow& window) : window_(window) {}

  WindowState state() const override {
    WindowState s;
    const HWND w = window_.window;
    if (!w) return s;
    const int length = GetWindowTextLengthW(w);
    // One extra character for the terminator GetWindowTextW writes; the string is then cut to the
    // count it copied.
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    title.resize(static_cast<std::size_t>(GetWindowTextW(w, title.data(), length + 1)));
    s.title = narrow(title);
    // The client area's top-left in screen coordinates; GetClientRect starts at 0,0, so its right
    // and bottom are the inner size.
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    s.inner_position = {origin.x, origin.y};
    RECT outer{}, client{};
    GetWindowRect(w, &outer);
    GetClientRect(w, &client);
    s.outer_position = {outer.left, outer.top};
    s.inner_size = {static_cast<std::uint32_t>(client.right), static_cast<std::uint32_t>(client.bottom)};
    s.outer_size = {static_cast<std::uint32_t>(outer.right - outer.left), static_cast<std::uint32_t>(outer.bottom - outer.top)};
    s.scale_factor = scale_of(GetDpiForWindow(w));
    s.theme = apps_use_dark_theme() ? Theme::Dark : Theme::Light;
    const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
    const LONG_PTR ex_style = GetWindowLongPtrW(w, GWL_EXSTYLE);
    s.always_on_top = (ex_style & WS_EX_TOPMOST) != 0;
    s.closable = (style & WS_SYSMENU) != 0;
    s.decorated = (style & WS_CAPTION) == WS_CAPTION;
    s.enabled = IsWindowEnabled(w);
    s.focused = GetForegroundWindow() == w;
    s.fullscreen = false;
    s.maximizable = (style & WS_MAXIMIZEBOX) != 0;
    s.maximized = IsZoomed(w);
    s.minimizable = (style & WS_MINIMIZEBOX) != 0;
    s.minimized = IsIconic(w);
    s.resizable = (style & WS_THICKFRAME) != 0;
    s.visible = IsWindowVisible(w);
    return s;
  }

  std::optional<Monitor> current_monitor() const override {
    if (!window_.window) return std::nullopt;
    // A window on no monitor yields nullopt rather than the nearest monitor.
    HMONITOR monitor = MonitorFromWindow(window_.window, MONITOR_DEFAULTTONULL);
    if (!monitor) return std::nullopt;
    return monitor_of(monitor);
  }

  PhysicalPosition webview_position() const override {
    if (!window_.web_view) return {};
    // The web view fills the client area, so these are client coordinates: position 0,0 and the
    // client size.
    const RECT bounds = window_.web_view->bounds();
    return {bounds.left, bounds.top};
  }

  PhysicalSize webview_size() const override {
    if (!window_.web_view) return {};
    const RECT bounds = window_.web_view->bounds();
    return {static_cast<std::uint32_t>(bounds.right - bounds.left), static_cast<std::uint32_t>(bounds.bottom - bounds.top)};
  }

  void toggle_maximize() override {
    if (window_.window) ShowWindow(window_.window, IsZoomed(window_.window) ? SW_RESTORE : SW_MAXIMIZE);
  }

  // This build carries no developer tools.
  void toggle_devtools() override {}

 private:
  const WebViewWindow& window_;
};

BOOL CALLBACK add_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  reinterpret_cast<std::vector<Monitor>*>(list)->push_back(monitor_of(monitor));
  return TRUE;
}

}  // namespace

DWORD window_style(const MainWindowConfig& config) {
  // WS_CLIPCHILDREN keeps the frame's painting off the web view's child windows. Without
  // decorations there is no caption and no system menu, so the window reports itself not closable.
  DWORD style = WS_OVERLAPPED | WS_CLIPCHILDREN;
  if (config.decorations) style |= WS_CAPTION | WS_SYSMENU;
  if (config.minimizable) style |= WS_MINIMIZEBOX;
  // A maximise box needs a sizing frame: a fixed-size window never gets one, whatever maximizable
  // says.
  if (config.resizable) {
    style |= WS_THICKFRAME;
    if (config.maximizable) style |= WS_MAXIMIZEBOX;
  }
  return style;
}

SIZE window_size_for(const MainWindowConfig& config, UINT dpi) {
  // Logical size to physical pixels, rounded: 800 by 600 at 144 DPI is a 1200 by 900 client area,
  // which AdjustWindowRectExForDpi grows by that style's frame at that DPI.
  RECT frame{0, 0, static_cast<LONG>(std::lround(config.width * scale_of(dpi))),
             static_cast<LONG>(std::lround(config.height * scale_of(dpi)))};
  AdjustWindowRectExForDpi(&frame, window_style(config), FALSE, 0, dpi);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

bool apps_use_dark_theme() {
  // Starts at light, so a missing value or failed read leaves the app light; only a stored zero
  // means dark.
  DWORD light = 1;
  DWORD size = sizeof light;
  const LSTATUS read = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                    L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  return read == ERROR_SUCCESS && light == 0;
}

HICON app_icon(const WindowIcon& fallback) {
  // The executable's icon group carries the id 1 (resources/tessel.rc.in).
  if (HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0,
                                                 LR_DEFAULTSIZE | LR_SHARED))) {
    return icon;
  }
  if (fallback.png.empty()) return nullptr;
  return CreateIconFromResourceEx(const_cast<PBYTE>(fallback.png.data()), static_cast<DWORD>(fallback.png.size()), TRUE,
                                  0x00030000, 0, 0, LR_DEFAULTCOLOR);
}

void open_window(WebViewWindow& out, const MainWindowConfig& config, HICON icon) {
  // Registered once per process; the icon of the first call becomes the class icon for every
  // window, and later calls' icons are not used.
  static const ATOM window_class = [icon] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = window_procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = icon;
    wc.hIconSm = icon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc);
  }();
  (void)window_class;

  out.label = config.label;
  out.minimizable = config.minimizable;
  out.maximizable = config.maximizable;
  out.resizable = config.resizable;
  const DWORD style = window_style(config);
  // Created at the default size first: its DPI is known only once it is on a monitor.
  out.window = CreateWindowExW(config.always_on_top ? WS_EX_TOPMOST : 0, kWindowClass, widen(config.title).c_str(), style,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (!out.window) return;
  // Stored before the resize below, which sends WM_SIZE; the web view is still null then, so fit
  // is skipped.
  SetWindowLongPtrW(out.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&out));
  // Now on a monitor, the window's own DPI sets its size; SWP_NOMOVE keeps the position
  // CW_USEDEFAULT chose.
  const SIZE size = window_size_for(config, GetDpiForWindow(out.window));
  SetWindowPos(out.window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  apply_frame_theme(out.window);
  if (config.visible) {
    ShowWindow(out.window, config.maximized ? SW_SHOWMAXIMIZED : (config.focus ? SW_SHOW : SW_SHOWNOACTIVATE));
    UpdateWindow(out.window);
  }
}

std::shared_ptr<WindowQuery> WindowList::find_window(std::string_view label) const {
  for (const WebViewWindow& entry : windows_) {
    // Only the first live entry with the label counts; a closed window's label gives null.
    if (entry.label == label && entry.window) return std::make_shared<Win32WindowQuery>(entry);
  }
  return nullptr;
}

std::vector<std::string> WindowList::window_labels() const {
  std::vector<std::string> labels;
  for (const WebViewWindow& entry : windows_) {
    if (entry.window) labels.push_back(entry.label);
  }
  return labels;
}

std::vector<Monitor> WindowList::monitors() const {
  std::vector<Monitor> list;
  EnumDisplayMonitors(nullptr, nullptr, add_monitor, reinterpret_cast<LPARAM>(&list));
  return list;
}

std::optional<Monitor> WindowList::primary_monitor() const {
  HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (!primary) return std::nullopt;
  return monitor_of(primary);
}

PhysicalPosition WindowList::cursor_position() const {
  POINT point{};
  GetCursorPos(&point);
  return {point.x, point.y};
}

}  // namespace tessel::shell::webview2
