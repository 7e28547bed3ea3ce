// What every clipboard back end shares: the error texts and the UTF-16 block decoding.
#include "platform/clipboard.h"

#include "platform/utf.h"

namespace tessel::platform {

// Only Unknown appends description; every other kind gives its fixed sentence whatever description
// holds.
std::string ClipboardError::text() const {
  switch (kind) {
    case ClipboardErrorKind::NotAvailable:
      return "The clipboard contents were not available in the requested format or the clipboard is empty.";
    case ClipboardErrorKind::Occupied:
      return "The native clipboard is not accessible due to being held by an other party.";
    case ClipboardErrorKind::Conversion:
      return "The image or the text that was about the be transferred to/from the clipboard could not be "
             "converted to the appropriate format.";
    case ClipboardErrorKind::Unknown:
      break;
  }
  // Reached by Unknown and by any kind value outside the enumerators.
  return "Unknown error while interacting with the clipboard: " + description;
}

ClipboardText text_from_utf16_units(std::u16string_view units) {
  // Only one trailing zero unit is dropped: u"ab\0\0" is passed on as u"ab\0".
  if (!units.empty() && units.back() == u'\0') units.remove_suffix(1);
  auto text = utf16_to_utf8(units);
  // Every conversion failure becomes the Conversion kind, and the converter's own detail is
  // dropped.
  if (!text) return fail(ClipboardError::conversion());
  return std::move(*text);
}

}  // namespace tessel::platform
