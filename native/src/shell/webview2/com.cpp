/*
 * Converts between UTF-8 and the wide UTF-16 strings that Win32 and WebView2 take, repairing
 * ill-formed input first, and copies wide text into COM task memory for out-parameters.
 */
#include "shell/webview2/com.h"

#include <cstring>

#include "platform/utf.h"

namespace tessel::shell::webview2 {

std::wstring widen(std::string_view utf8) {
  const std::string valid = platform::utf8_lossy(utf8);
  if (valid.empty()) return {};
  // Measured first with no buffer, then filled into a string of exactly that many wide characters.
  const int length = MultiByteToWideChar(CP_UTF8, 0, valid.data(), static_cast<int>(valid.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, valid.data(), static_cast<int>(valid.size()), wide.data(), length);
  return wide;
}

std::string narrow(std::wstring_view utf16) {
  return platform::utf16_to_utf8_lossy(std::u16string_view(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size()));
}

LPWSTR co_task_copy(std::wstring_view text) {
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (!copy) return nullptr;
  std::memcpy(copy, text.data(), text.size() * sizeof(wchar_t));
  copy[text.size()] = L'\0';
  return copy;
}

}  // namespace tessel::shell::webview2
