// The clipboard text on Windows: the CF_UNICODETEXT block, opened without an owner window.
#ifdef _WIN32

#include "platform/clipboard.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace tessel::platform {
namespace {

// Another program may hold the clipboard open for a moment: six tries, 5 ms apart.
constexpr int kOpenAttempts = 6;
constexpr DWORD kOpenGapMs = 5;

bool open_clipboard() {
  for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
    if (OpenClipboard(nullptr)) return true;
    if (attempt < kOpenAttempts) Sleep(kOpenGapMs);
  }
  return false;
}

// Closes the clipboard on every way out once it is open.
struct OpenClipboardGuard {
  OpenClipboardGuard() = default;
  OpenClipboardGuard(const OpenClipboardGuard&) = delete;
  OpenClipboardGuard& operator=(const OpenClipboardGuard&) = delete;
  ~OpenClipboardGuard() { CloseClipboard(); }
};

// The byte size of the text block, 0 when there is no block or it cannot be locked.
SIZE_T text_block_size() {
  HANDLE block = GetClipboardData(CF_UNICODETEXT);
  if (!block) return 0;
  void* data = GlobalLock(block);
  if (!data) return 0;
  const SIZE_T size = GlobalSize(block);
  GlobalUnlock(block);
  return size;
}

// Copies up to units.size() units of the text block; false when it cannot be got or locked.
bool copy_text_block(std::u16string& units) {
  HANDLE block = GetClipboardData(CF_UNICODETEXT);
  if (!block) return false;
  void* data = GlobalLock(block);
  if (!data) return false;
  const SIZE_T bytes = std::min<SIZE_T>(units.size() * sizeof(char16_t), GlobalSize(block));
  std::memcpy(units.data(), data, bytes);
  GlobalUnlock(block);
  units.resize(bytes / sizeof(char16_t));
  return true;
}

}  // namespace

ClipboardText read_clipboard_text() {
  if (!open_clipboard()) return fail(ClipboardError::occupied());
  OpenClipboardGuard guard;

  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return fail(ClipboardError::not_available());

  const SIZE_T size = text_block_size();
  if (size == 0) return fail(ClipboardError::unknown("failed to read clipboard text size"));

  std::u16string units(size / sizeof(char16_t), u'\0');
  if (!copy_text_block(units)) return fail(ClipboardError::unknown("failed to read clipboard string"));

  return text_from_utf16_units(units);
}

// Each read opens the clipboard anew; there is nothing worth keeping between reads.
struct ClipboardReader::State {};

ClipboardReader::ClipboardReader() = default;
ClipboardReader::~ClipboardReader() = default;

ClipboardText ClipboardReader::read() { return read_clipboard_text(); }

std::string ClipboardReader::script_write_origin() const { return {}; }

}  // namespace tessel::platform

#endif  // _WIN32
