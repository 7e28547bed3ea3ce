// The clipboard text on X11: the CLIPBOARD selection in the best text target its owner offers
// (UTF8_STRING, UTF-8 plain text, compound text, Latin-1 STRING, plain text that is UTF-8),
// converted to UTF-8.
//
// A one-off read opens an X connection of its own and closes it again, so the command workers
// never share one and nothing stays open on threads that read once. The watcher reads through
// a ClipboardReader, which keeps its connection and window from one pass to the next; each read
// still asks the server for a fresh time, so late answers to an earlier read are told apart.
// No waiting blocks forever: every answer is awaited within a bounded window.
#include "platform/clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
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

enum AtomIndex {
  kClipboard,
  kUtf8String,
  kPlainUtf8,
  kPlainUtf8Upper,
  kCompoundText,
  kText,
  kPlain,
  kTargets,
  kIncr,
  kWebKitData,
  kAtomCount
};
char kAtomNames[][48] = {"CLIPBOARD",    "UTF8_STRING", "text/plain;charset=utf-8", "text/plain;charset=UTF-8",
                         "COMPOUND_TEXT", "TEXT",       "text/plain",               "TARGETS",
                         "INCR",          "org.webkitgtk.WebKit.custom-pasteboard-data"};

// How a target's bytes become UTF-8.
enum class Encoding {
  Utf8,          // checked, kept as they are
  Latin1,        // ISO 8859-1, one character per byte
  CompoundText,  // through Xlib's text-property conversion
  ByReplyType,   // TEXT: the owner's reply type says which of the above
};

struct TextTarget {
  AtomIndex atom;  // kAtomCount: STRING, which has a predefined atom
  Encoding encoding;
};

// In order of preference; plain text without a charset counts only as UTF-8.
constexpr TextTarget kTextTargets[] = {
    {kUtf8String, Encoding::Utf8},           {kPlainUtf8, Encoding::Utf8},
    {kPlainUtf8Upper, Encoding::Utf8},       {kCompoundText, Encoding::CompoundText},
    {kText, Encoding::ByReplyType},          {kAtomCount, Encoding::Latin1},
    {kPlain, Encoding::Utf8},
};

constexpr const char* kReadStringFailed = "failed to read clipboard string";

// Our window's property names, taken in turn by each window made. An owner keeps an abandoned
// INCR transfer going by window and property; the server gives a closed connection's window
// id to the next client, so a new window may carry an earlier one's id, and only another
// property name keeps the old transfer's pieces out of the new read.
constexpr int kPropertyNames = 16;
std::atomic<unsigned> next_property_name{0};

// Xlib's locale tables are shared by every connection and load on first use.
std::mutex text_conversion_mutex;

// A text that grows piece by piece: into room made for it at once when its size is known,
// pieces beyond that room kept apart and joined once at the end, so that it never needs a
// copy of itself to grow.
class TextBuffer {
 public:
  void make_room(std::size_t size) {
    if (head_.empty() && rest_.empty() && size > head_.capacity()) head_.reserve(std::min(size, kTransferBytes));
  }
  void append(const char* data, std::size_t count) {
    if (rest_.empty() && head_.size() + count <= head_.capacity()) {
      head_.append(data, count);
    } else if (count > 0) {
      rest_.emplace_back(data, count);
    }
    size_ += count;
  }
  std::size_t size() const { return size_; }
  std::string take() {
    if (rest_.empty()) return std::move(head_);
    std::string whole;
    whole.reserve(size_);
    whole.append(head_);
    std::string().swap(head_);
    for (std::string& piece : rest_) {
      whole.append(piece);
      std::string().swap(piece);
    }
    rest_.clear();
    return whole;
  }

 private:
  std::string head_;
  std::vector<std::string> rest_;
  std::size_t size_ = 0;
};

// What the owner of a WebKitGTK web view says of its text: the page's origin, and whether the
// page's script wrote plain text (a selection copied by the user lists no types). The data
// holds a version, the origin, a map of custom data and the list of the types written, texts
// as a 32-bit length (all ones: no text), an 8-bit flag and the characters.
struct WebKitWrite {
  std::string origin;
  bool script_text = false;
};

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  template <class T>
  std::optional<T> number() {
    if (bytes_.size() < sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, bytes_.data(), sizeof(T));
    bytes_.remove_prefix(sizeof(T));
    return value;
  }
  // An ASCII text; nullopt for anything else.
  std::optional<std::string> text() {
    auto length = number<std::uint32_t>();
    if (!length) return std::nullopt;
    if (*length == 0xFFFFFFFFu) return std::string();
    auto latin1 = number<std::uint8_t>();
    if (!latin1) return std::nullopt;
    const std::size_t unit = *latin1 ? 1 : 2;
    if (bytes_.size() / unit < *length) return std::nullopt;
    std::string out;
    for (std::uint32_t i = 0; i < *length; ++i) {
      const auto low = static_cast<unsigned char>(bytes_[i * unit]);
      if (low > 0x7F || (unit == 2 && bytes_[i * unit + 1] != 0)) return std::nullopt;
      out += static_cast<char>(low);
    }
    bytes_.remove_prefix(*length * unit);
    return out;
  }

 private:
  std::string_view bytes_;
};

std::optional<WebKitWrite> parse_webkit_write(std::string_view bytes) {
  ByteReader reader(bytes);
  WebKitWrite write;
  auto version = reader.number<std::uint32_t>();
  auto origin = reader.text();
  if (version != 1u || !origin) return std::nullopt;
  write.origin = std::move(*origin);
  auto entries = reader.number<std::uint64_t>();
  if (!entries) return std::nullopt;
  for (std::uint64_t i = 0; i < *entries; ++i) {
    if (!reader.text() || !reader.text()) return std::nullopt;
  }
  auto types = reader.number<std::uint64_t>();
  if (!types) return std::nullopt;
  for (std::uint64_t i = 0; i < *types; ++i) {
    auto type = reader.text();
    if (!type) return std::nullopt;
    write.script_text = write.script_text || *type == "text/plain";
  }
  return write;
}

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
  Atom atom(AtomIndex index) const { return index == kAtomCount ? XA_STRING : atoms_[index]; }

  bool has_owner() const { return XGetSelectionOwner(display_, atom(kClipboard)) != None; }

  // A window of a new id on this connection (Xlib never hands an id out twice), with the next
  // property name: whatever an owner given up on still sends goes to the old one.
  void renew_window() {
    XDestroyWindow(display_, window_);
    create_window();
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
    XChangeProperty(display_, window_, property_, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    const bool changed = wait_for(event, [&](const XEvent& e) {
      return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == property_ &&
             e.xproperty.state == PropertyNewValue;
    });
    XDeleteProperty(display_, window_, property_);
    if (!changed) return std::nullopt;
    time_ = event.xproperty.time;
    return time_;
  }

  enum class Answer { Converted, Refused, Silent };

  // Asks the owner for the selection as target, into our property.
  Answer convert(Atom target) {
    XConvertSelection(display_, atom(kClipboard), target, property_, window_, time_);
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
    TextBuffer bytes;         // format 8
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
      if (XGetWindowProperty(display_, window_, property_, offset, kReadUnits, True, AnyPropertyType, &type, &format,
                             &count, &after, &data) != Success) {
        return false;
      }
      into.type = type;
      into.format = format;
      bool fits = true;
      if (format == 8) {
        fits = into.bytes.size() + count <= kTransferBytes;
        if (fits) {
          into.bytes.make_room(count + after);
          into.bytes.append(reinterpret_cast<const char*>(data), count);
        }
        offset += static_cast<long>(count / 4);
      } else if (format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        fits = (into.atoms.size() + count) * sizeof(Atom) <= kTransferBytes;
        if (fits) into.atoms.insert(into.atoms.end(), items, items + count);
        offset += static_cast<long>(count);
      } else {
        offset += static_cast<long>(count * format / 32);
      }
      if (data) XFree(data);
      if (!fits) return false;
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
  Result<Property, ClipboardError> take_incremental(std::size_t size_hint) {
    const auto end = Clock::now() + kTransferTime;
    Property transfer;
    transfer.bytes.make_room(size_hint);
    for (;;) {
      if (Clock::now() > end) return fail(ClipboardError::occupied());
      XEvent event;
      const bool changed = wait_for(event, [&](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == property_ &&
               e.xproperty.state == PropertyNewValue;
      });
      if (!changed) return fail(ClipboardError::occupied());
      const std::size_t before = transfer.bytes.size();
      if (!take_property(transfer)) return fail(ClipboardError::unknown(kReadStringFailed));
      if (transfer.format != 8 || !transfer.atoms.empty()) return fail(ClipboardError::conversion());
      if (transfer.bytes.size() == before) return transfer;
    }
  }

 private:
  void create_window() {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;  // INCR chunks arrive as property changes
    attributes.override_redirect = True;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                            CopyFromParent, CWEventMask | CWOverrideRedirect, &attributes);
    const std::string name = "TESSEL_CLIPBOARD_" + std::to_string(next_property_name++ % kPropertyNames);
    property_ = XInternAtom(display_, name.c_str(), False);
  }

  Display* display_ = nullptr;
  Window window_ = None;
  Atom property_ = None;
  Atom atoms_[kAtomCount] = {};
  Time time_ = CurrentTime;
};

std::string latin1_text(std::string bytes) {
  std::size_t high = 0;
  for (char c : bytes) high += static_cast<unsigned char>(c) >> 7;
  if (high == 0) return bytes;
  std::string text;
  text.reserve(bytes.size() + high);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

// Compound text through Xlib; its list of texts (separated by zero bytes) joined back.
std::optional<std::string> compound_text(Display* display, Atom type, std::string bytes) {
  XTextProperty property{};
  property.value = reinterpret_cast<unsigned char*>(bytes.data());
  property.encoding = type;
  property.format = 8;
  property.nitems = bytes.size();
  char** list = nullptr;
  int count = 0;
  int status;
  {
    std::lock_guard lock(text_conversion_mutex);
    status = Xutf8TextPropertyToTextList(display, &property, &list, &count);
  }
  std::string().swap(bytes);
  if (status != Success) {  // a negative status, or characters that had no UTF-8 form
    if (list) XFreeStringList(list);
    return std::nullopt;
  }
  std::string text;
  std::size_t size = 0;
  for (int i = 0; i < count; ++i) size += std::strlen(list[i]) + (i > 0 ? 1 : 0);
  text.reserve(size);
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += '\0';
    text += list[i];
  }
  if (list) XFreeStringList(list);
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

ClipboardText decode(XSession& session, Encoding encoding, Atom reply_type, std::string bytes) {
  if (encoding == Encoding::ByReplyType) {
    encoding = reply_type == session.atom(kUtf8String) ? Encoding::Utf8
               : reply_type == XA_STRING              ? Encoding::Latin1
                                                      : Encoding::CompoundText;
  }
  switch (encoding) {
    case Encoding::Utf8:
      if (!is_valid_utf8(bytes)) return fail(ClipboardError::conversion());
      return bytes;
    case Encoding::Latin1:
      return latin1_text(std::move(bytes));
    case Encoding::CompoundText:
    case Encoding::ByReplyType: {
      auto text = compound_text(session.display(), session.atom(kCompoundText), std::move(bytes));
      if (!text) return fail(ClipboardError::conversion());
      return std::move(*text);
    }
  }
  return fail(ClipboardError::conversion());
}

using TargetBytes = Result<XSession::Property, ClipboardError>;

// The owner's answer to one target, its bytes whole (INCR or not); nothing when it refused it.
std::optional<TargetBytes> read_bytes(XSession& session, Atom target) {
  switch (session.convert(target)) {
    case XSession::Answer::Silent:
      return fail(ClipboardError::occupied());
    case XSession::Answer::Refused:
      return std::nullopt;
    case XSession::Answer::Converted:
      break;
  }
  auto property = session.take_property();
  if (!property) return fail(ClipboardError::unknown(kReadStringFailed));
  if (property->type == None) return std::nullopt;
  if (property->type == session.atom(kIncr)) {
    // The INCR property holds a lower bound of the text's size.
    const std::size_t size_hint = property->atoms.empty() ? 0 : property->atoms.front();
    return session.take_incremental(size_hint);
  }
  if (property->format != 8) return fail(ClipboardError::conversion());
  return std::move(*property);
}

// The page origin that a WebKitGTK owner names when the page's script wrote the text.
std::string script_write_origin(XSession& session) {
  auto data = read_bytes(session, session.atom(kWebKitData));
  if (!data || !*data) return {};
  auto write = parse_webkit_write((*data)->bytes.take());
  return write && write->script_text ? write->origin : std::string();
}

ClipboardText read_from(XSession& session, std::string* webkit_origin) {
  if (webkit_origin) webkit_origin->clear();
  if (!session.has_owner()) return fail(ClipboardError::not_available());
  if (!session.server_time()) return fail(ClipboardError::unknown("the X server did not answer"));

  // An owner that lists its targets is asked for the best text target it lists; one that
  // cannot list them is asked for each in turn.
  std::vector<TextTarget> targets(std::begin(kTextTargets), std::end(kTextTargets));
  bool webkit_data = false;
  switch (session.convert(session.atom(kTargets))) {
    case XSession::Answer::Silent:
      return fail(ClipboardError::occupied());
    case XSession::Answer::Refused:
      break;
    case XSession::Answer::Converted: {
      auto listed = session.take_property();
      if (listed && listed->type == XA_ATOM && listed->format == 32) {
        const auto offered = [&](Atom atom) {
          return std::find(listed->atoms.begin(), listed->atoms.end(), atom) != listed->atoms.end();
        };
        std::erase_if(targets, [&](const TextTarget& target) { return !offered(session.atom(target.atom)); });
        if (targets.empty()) return fail(ClipboardError::not_available());
        targets.erase(targets.begin() + 1, targets.end());
        webkit_data = offered(session.atom(kWebKitData));
      }
      break;
    }
  }

  for (const TextTarget& target : targets) {
    auto bytes = read_bytes(session, session.atom(target.atom));
    if (!bytes) continue;
    if (!*bytes) return fail(bytes->error());
    const Atom type = (*bytes)->type;
    ClipboardText text = decode(session, target.encoding, type, (*bytes)->bytes.take());
    if (text && webkit_origin && webkit_data) *webkit_origin = script_write_origin(session);
    return text;
  }
  return fail(ClipboardError::not_available());
}

}  // namespace

ClipboardText read_clipboard_text() {
  XSession session;
  if (auto problem = session.open()) return fail(ClipboardError::unknown(*problem));
  return read_from(session, nullptr);
}

struct ClipboardReader::State {
  XSession session;
  std::string script_write_origin;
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
  ClipboardText text = read_from(state_->session, &state_->script_write_origin);
  // An owner given up on (an abandoned incremental transfer, a late answer) may go on writing
  // into our window, and the next read would take its pieces for the new owner's answer: after
  // such a read the next one starts on a new window.
  if (!text && text.error().kind != ClipboardErrorKind::NotAvailable) state_->session.renew_window();
  return text;
}

std::string ClipboardReader::script_write_origin() const { return state_ ? state_->script_write_origin : ""; }

}  // namespace tessel::platform
