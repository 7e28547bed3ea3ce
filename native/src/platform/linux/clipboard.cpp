// The clipboard text on X11: the CLIPBOARD selection converted to UTF8_STRING.
//
// A one-off read opens an X connection of its own and closes it again, so the command workers
// never share one and nothing stays open on threads that read once. The watcher reads through
// a ClipboardReader, which keeps its connection and window from one pass to the next; each read
// still asks the server for a fresh time, so late answers to an earlier read are told apart.
// No waiting blocks forever: every answer is awaited within a bounded window.
#include "platform/clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/utf.h"

namespace tessel::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How long an owner may take to answer a request (or to send the next INCR piece) before it
// counts as holding the clipboard: six attempts of 50 ms. The owner has to push the whole text
// through the server before it answers; one that sends 8 MiB in one piece, as GTK and Qt
// programs may, needs about 50 ms on an idle machine, so a shorter window would never let
// such a text through.
constexpr int kAnswerAttempts = 6;
constexpr std::chrono::milliseconds kAttemptGap{50};

// Property reads go in pieces of this many 32-bit units (4 MiB).
constexpr long kReadUnits = 1L << 20;

// An owner may keep an INCR transfer going for ever, piece after piece, each within the answer
// window; the read gives up once the transfer has taken this long or brought this much in all.
constexpr std::chrono::seconds kTransferTime{5};
constexpr std::size_t kTransferBytes = std::size_t{256} << 20;

enum AtomIndex { kClipboard, kUtf8String, kTargets, kIncr, kProperty, kAtomCount };
char kAtomNames[][24] = {"CLIPBOARD", "UTF8_STRING", "TARGETS", "INCR", "TESSEL_CLIPBOARD"};

constexpr const char* kReadStringFailed = "failed to read clipboard string";

// One connection and a small unmapped window of ours that receives the converted selection.
class XSession {
 public:
  XSession() = default;
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;
  ~XSession() {
    if (display_) {
      if (window_) XDestroyWindow(display_, window_);
      XCloseDisplay(display_);
    }
  }

  std::optional<std::string> open() {
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
      const char* name = std::getenv("DISPLAY");
      if (!name || !*name) return "cannot open the X display: DISPLAY is not set";
      return std::string("cannot open the X display \"") + name + "\"";
    }
    char* names[kAtomCount];
    for (int i = 0; i < kAtomCount; ++i) names[i] = kAtomNames[i];
    XInternAtoms(display_, names, kAtomCount, False, atoms_);
    create_window();
    return std::nullopt;
  }

  Display* display() const { return display_; }
  Atom atom(AtomIndex index) const { return atoms_[index]; }

  bool has_owner() const { return XGetSelectionOwner(display_, atom(kClipboard)) != None; }

  void create_window() {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;  // INCR chunks arrive as property changes
    attributes.override_redirect = True;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, CopyFromParent,
                            InputOnly, CopyFromParent, CWEventMask | CWOverrideRedirect, &attributes);
  }

  // Waits for the next event that matches; false when the owner let the attempts pass.
  template <class Match>
  bool wait_for(XEvent& event, Match match) {
    const int fd = ConnectionNumber(display_);
    for (int attempt = 0; attempt < kAnswerAttempts; ++attempt) {
      const auto attempt_end = Clock::now() + kAttemptGap;
      for (;;) {
        while (XPending(display_) > 0) {
          XNextEvent(display_, &event);
          if (match(event)) return true;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(attempt_end - Clock::now());
        if (left.count() <= 0) break;
        pollfd ready{fd, POLLIN, 0};
        poll(&ready, 1, static_cast<int>(left.count()));
      }
    }
    return false;
  }

  // The server's current time, taken from a property change on our window. Requests carry it
  // so that their answers can be told from late answers to an earlier read: the server hands a
  // closed connection's window id to the next client, so those may reach our window.
  std::optional<Time> server_time() {
    XChangeProperty(display_, window_, atom(kProperty), XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    const bool changed = wait_for(event, [&](const XEvent& e) {
      return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == atom(kProperty) &&
             e.xproperty.state == PropertyNewValue;
    });
    XDeleteProperty(display_, window_, atom(kProperty));
    if (!changed) return std::nullopt;
    time_ = event.xproperty.time;
    return time_;
  }

  enum class Answer { Converted, Refused, Silent };

  // Asks the owner for the selection as target, into our property.
  Answer convert(Atom target) {
    XConvertSelection(display_, atom(kClipboard), target, atom(kProperty), window_, time_);
    XEvent event;
    const bool answered = wait_for(event, [&](const XEvent& e) {
      // Some owners do not echo the time; CurrentTime is taken as ours.
      return e.type == SelectionNotify && e.xselection.requestor == window_ &&
             e.xselection.selection == atom(kClipboard) && e.xselection.target == target &&
             (e.xselection.time == time_ || e.xselection.time == CurrentTime);
    });
    if (!answered) return Answer::Silent;
    return event.xselection.property == None ? Answer::Refused : Answer::Converted;
  }

  struct Property {
    Atom type = None;
    int format = 0;
    std::string bytes;       // format 8
    std::vector<Atom> atoms;  // format 32
  };

  // Reads our property whole into `into`, appending its bytes (format 8) or items (format 32),
  // and deletes it (the deletion is what moves an INCR transfer on); false when it cannot be
  // read or `into` would hold more than kTransferBytes.
  bool take_property(Property& into) {
    long offset = 0;
    for (;;) {
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display_, window_, atom(kProperty), offset, kReadUnits, True, AnyPropertyType, &type,
                             &format, &count, &after, &data) != Success) {
        return false;
      }
      into.type = type;
      into.format = format;
      if (format == 8) {
        if (after > 0 && into.bytes.size() + count + after <= kTransferBytes) {
          into.bytes.reserve(into.bytes.size() + count + after);
        }
        into.bytes.append(reinterpret_cast<const char*>(data), count);
        offset += static_cast<long>(count / 4);
      } else if (format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        into.atoms.insert(into.atoms.end(), items, items + count);
        offset += static_cast<long>(count);
      } else {
        offset += static_cast<long>(count * format / 32);
      }
      if (data) XFree(data);
      if (into.bytes.size() + into.atoms.size() * sizeof(Atom) > kTransferBytes) return false;
      if (after == 0) return true;
    }
  }

  std::optional<Property> take_property() {
    Property property;
    if (!take_property(property)) return std::nullopt;
    return property;
  }

  // The rest of an INCR transfer: chunks until the empty one, within the transfer's bounds.
  // Each chunk goes straight onto the text, whose room comes from the owner's size hint.
  ClipboardText take_incremental(std::size_t size_hint) {
    const auto end = Clock::now() + kTransferTime;
    Property transfer;
    transfer.bytes.reserve(std::min(size_hint, kTransferBytes));
    for (;;) {
      if (Clock::now() > end) return fail(ClipboardError::occupied());
      XEvent event;
      const bool changed = wait_for(event, [&](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == atom(kProperty) &&
               e.xproperty.state == PropertyNewValue;
      });
      if (!changed) return fail(ClipboardError::occupied());
      const std::size_t before = transfer.bytes.size();
      if (!take_property(transfer)) return fail(ClipboardError::unknown(kReadStringFailed));
      if (transfer.format != 8 || !transfer.atoms.empty()) return fail(ClipboardError::conversion());
      if (transfer.bytes.size() == before) return std::move(transfer.bytes);
    }
  }

 private:
  Display* display_ = nullptr;
  Window window_ = None;
  Atom atoms_[kAtomCount] = {};
  Time time_ = CurrentTime;
};

ClipboardText read_from(XSession& session) {
  if (!session.has_owner()) return fail(ClipboardError::not_available());
  if (!session.server_time()) return fail(ClipboardError::unknown("the X server did not answer"));

  // An owner that lists its targets must list UTF8_STRING; one that cannot list them is asked
  // for UTF8_STRING directly.
  switch (session.convert(session.atom(kTargets))) {
    case XSession::Answer::Silent:
      return fail(ClipboardError::occupied());
    case XSession::Answer::Refused:
      break;
    case XSession::Answer::Converted: {
      auto targets = session.take_property();
      if (targets && targets->type == XA_ATOM && targets->format == 32) {
        bool offers_text = false;
        for (Atom target : targets->atoms) offers_text = offers_text || target == session.atom(kUtf8String);
        if (!offers_text) return fail(ClipboardError::not_available());
      }
      break;
    }
  }

  switch (session.convert(session.atom(kUtf8String))) {
    case XSession::Answer::Silent:
      return fail(ClipboardError::occupied());
    case XSession::Answer::Refused:
      return fail(ClipboardError::not_available());
    case XSession::Answer::Converted:
      break;
  }
  auto property = session.take_property();
  if (!property) return fail(ClipboardError::unknown(kReadStringFailed));
  if (property->type == None) return fail(ClipboardError::not_available());

  std::string text;
  if (property->type == session.atom(kIncr)) {
    // The INCR property holds a lower bound of the text's size.
    const std::size_t size_hint = property->atoms.empty() ? 0 : property->atoms.front();
    auto transfer = session.take_incremental(size_hint);
    if (!transfer) return transfer;
    text = std::move(*transfer);
  } else if (property->format == 8) {
    text = std::move(property->bytes);
  } else {
    return fail(ClipboardError::conversion());
  }
  if (!is_valid_utf8(text)) return fail(ClipboardError::conversion());
  return text;
}

}  // namespace

ClipboardText read_clipboard_text() {
  XSession session;
  if (auto problem = session.open()) return fail(ClipboardError::unknown(*problem));
  return read_from(session);
}

struct ClipboardReader::State {
  XSession session;
};

ClipboardReader::ClipboardReader() = default;
ClipboardReader::~ClipboardReader() = default;

ClipboardText ClipboardReader::read() {
  if (!state_) {
    auto state = std::make_unique<State>();
    // No display yet: the next read tries again.
    if (auto problem = state->session.open()) return fail(ClipboardError::unknown(*problem));
    state_ = std::move(state);
  }
  ClipboardText text = read_from(state_->session);
  // An owner given up on (an abandoned incremental transfer, a late answer) may go on writing
  // into our window, and the next read would take its pieces for the new owner's answer: after
  // such a read the next one starts on a new connection and window.
  if (!text && text.error().kind != ClipboardErrorKind::NotAvailable) state_.reset();
  return text;
}

}  // namespace tessel::platform
