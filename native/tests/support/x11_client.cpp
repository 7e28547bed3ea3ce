/*
 * Wraps one Xlib connection for tests. wait_for_window repeats a depth-first search of the window
 * tree, starting at the root, for a viewable window with the given title. The other methods read
 * one window's attributes, properties or pixels by id, or send it a close message. The constructor
 * installs a handler that ignores every X error, so a window that vanishes during a call gives
 * zeroed or empty results.
 */
#include "x11_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

#include "eventually.h"

namespace tessel::test {
namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

// Windows come and go while tests look at them; a vanished window is not a test failure.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

// Checks the window itself first, then its children, and stops at the first match.
std::optional<XWindowId> find_titled(Display* d, Window w, const std::string& title) {
  XWindowAttributes attrs;
  // A window that is not viewable cannot match, but its children are still searched.
  if (XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
      const bool match = title == name;
      XFree(name);
      if (match) return w;
    }
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<XWindowId> found;
  // XQueryTree lists children from the bottom of the stacking order up, so a lower window wins
  // over a higher one with the same title.
  for (unsigned i = 0; i < count && !found; ++i) found = find_titled(d, children[i], title);
  if (children) XFree(children);
  return found;
}

}  // namespace

X11Client::X11Client(const std::string& display) {
  XSetErrorHandler(ignore_errors);
  display_ = XOpenDisplay(display.c_str());
  if (!display_) throw std::runtime_error("cannot open display " + display);
}

X11Client::~X11Client() { XCloseDisplay(dpy(display_)); }

std::optional<XWindowId> X11Client::wait_for_window(const std::string& title, std::chrono::milliseconds timeout) {
  Display* d = dpy(display_);
  std::optional<XWindowId> window;
  // Checks every 50 ms until a window is found or the timeout runs out; if none is found, window
  // stays empty.
  eventually([&] { return (window = find_titled(d, DefaultRootWindow(d), title)).has_value(); }, timeout,
             std::chrono::milliseconds(50));
  return window;
}

WindowGeometry X11Client::geometry(XWindowId window) {
  Display* d = dpy(display_);
  XWindowAttributes attrs{};
  // On an error attrs stays zeroed, so width and height read as 0.
  XGetWindowAttributes(d, window, &attrs);
  int x = 0, y = 0;
  Window child;
  // Translating the window's origin to the root gives its position on screen, including the offset
  // of any frame that holds it.
  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return {x, y, static_cast<unsigned>(attrs.width), static_cast<unsigned>(attrs.height)};
}

SizeHints X11Client::size_hints(XWindowId window) {
  XSizeHints hints{};
  long supplied = 0;
  SizeHints out;
  // Without hints, both has_ flags stay false.
  if (!XGetWMNormalHints(dpy(display_), window, &hints, &supplied)) return out;
  out.has_min = hints.flags & PMinSize;
  out.has_max = hints.flags & PMaxSize;
  out.min_width = hints.min_width;
  out.min_height = hints.min_height;
  out.max_width = hints.max_width;
  out.max_height = hints.max_height;
  return out;
}

std::vector<std::uint32_t> X11Client::capture(XWindowId window) {
  Display* d = dpy(display_);
  const WindowGeometry g = geometry(window);
  std::vector<std::uint32_t> pixels;
  // A zero-sized window, such as one whose attributes could not be read, gets no pixels and no
  // image request.
  if (g.width == 0 || g.height == 0) return pixels;
  XImage* image = XGetImage(d, window, 0, 0, g.width, g.height, AllPlanes, ZPixmap);
  if (!image) return pixels;
  pixels.reserve(static_cast<std::size_t>(g.width) * g.height);
  for (unsigned y = 0; y < g.height; ++y) {
    for (unsigned x = 0; x < g.width; ++x) {
      // The mask keeps only the 24 colour bits; for example, 0xFF336699 becomes 0x336699.
      pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF));
    }
  }
  XDestroyImage(image);
  return pixels;
}

std::optional<std::uint32_t> X11Client::pixel(XWindowId window, int x, int y) {
  XImage* image = XGetImage(dpy(display_), window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  const auto value = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return value;
}

std::vector<unsigned long> X11Client::cardinals(XWindowId window, const std::string& property) {
  Display* d = dpy(display_);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  const Atom atom = XInternAtom(d, property.c_str(), False);
  // Asks for up to 1<<24 items of any type in one read; only format 32 data is returned.
  if (XGetWindowProperty(d, window, atom, 0, 1L << 24, False, AnyPropertyType, &type, &format, &count, &left,
                         &data) == Success &&
      data && format == 32) {
    // Xlib hands 32-bit items back as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

void X11Client::request_close(XWindowId window) {
  Display* d = dpy(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // A WM_PROTOCOLS message whose first item is WM_DELETE_WINDOW is the window manager's close
  // request; the window decides for itself whether to close.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &event);
  // Flushed so the message leaves at once rather than with the next request.
  XFlush(d);
}

bool has_content(const std::vector<std::uint32_t>& pixels) {
  for (std::uint32_t p : pixels) {
    // Each pixel is compared with the first; an empty image or a one-colour image has no content.
    if (p != pixels.front()) return true;
  }
  return false;
}

}  // namespace tessel::test
