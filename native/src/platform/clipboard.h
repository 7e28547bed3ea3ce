// The system clipboard's text, read on the calling thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tessel::platform {

enum class ClipboardErrorKind {
  NotAvailable,  // no text on the clipboard
  Occupied,      // another program holds the clipboard or does not answer
  Conversion,    // the text is not valid Unicode
  Unknown,       // anything else; carries a description
};

struct ClipboardError {
  ClipboardErrorKind kind = ClipboardErrorKind::Unknown;
  std::string description;  // Unknown only

  static ClipboardError not_available() { return {ClipboardErrorKind::NotAvailable, {}}; }
  static ClipboardError occupied() { return {ClipboardErrorKind::Occupied, {}}; }
  static ClipboardError conversion() { return {ClipboardErrorKind::Conversion, {}}; }
  static ClipboardError unknown(std::string description) {
    return {ClipboardErrorKind::Unknown, std::move(description)};
  }

  // The fixed text of the kind (Unknown: its prefix and the description).
  std::string text() const;

  bool operator==(const ClipboardError&) const = default;
};

using ClipboardText = Result<std::string, ClipboardError>;

// The clipboard's current text as UTF-8. Blocks only for a short, bounded wait on the
// clipboard's owner; never forever. Safe to call from any thread.
ClipboardText read_clipboard_text();

// Reads the clipboard again and again from one thread, keeping between reads what a read would
// otherwise set up each time (on X11: the connection and its window). The same answers as
// read_clipboard_text.
class ClipboardReader {
 public:
  ClipboardReader();
  ~ClipboardReader();
  ClipboardReader(const ClipboardReader&) = delete;
  ClipboardReader& operator=(const ClipboardReader&) = delete;

  ClipboardText read();

  // After a read that gave a text: the origin of the web page whose script wrote that text as
  // plain text (a web view's own copy, such as the page's Copy), as its owner names it; empty
  // when the owner names none.
  std::string script_write_origin() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The text of a clipboard block of UTF-16 units: one final terminating zero unit is dropped,
// the rest converted strictly (an unpaired surrogate is a conversion error).
ClipboardText text_from_utf16_units(std::u16string_view units);

}  // namespace tessel::platform
