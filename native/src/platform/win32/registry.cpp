/*
 * Implements the Registry interface on the Windows registry, under HKEY_CURRENT_USER only.
 * open_current_user_key maps the requested access to one right, KEY_SET_VALUE or KEY_QUERY_VALUE.
 * It wraps the opened HKEY in a Win32Key, which closes the key when destroyed. Names and text
 * cross the interface as UTF-8 and are converted with widen and narrow. Every failure carries the
 * status number and the system's message for it.
 */
#include "platform/win32/registry.h"

#ifdef _WIN32

#include <windows.h>

#include "platform/utf.h"

namespace tessel::platform {
namespace {

// FormatMessageW allocates the message, which must go back through LocalFree. When no text is
// found, message stays null and only the number is shown.
std::string error_text(std::string_view what, LSTATUS status) {
  wchar_t* message = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::string text = std::string(what) + ": error " + std::to_string(status);
  if (message) {
    std::string detail = narrow(message);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
    text += " (" + detail + ")";
    LocalFree(message);
  }
  return text;
}

class Win32Key final : public RegistryKey {
 public:
  explicit Win32Key(HKEY key) : key_(key) {}
  ~Win32Key() override { RegCloseKey(key_); }

  Status<> set_string(std::string_view name, std::string_view utf8) override {
    const std::wstring data = widen(utf8);
    // The size counts the terminating NUL.
    const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    LSTATUS status = RegSetValueExW(key_, widen(name).c_str(), 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(data.c_str()), bytes);
    if (status != ERROR_SUCCESS) return fail(error_text("cannot set the registry value", status));
    return ok_unit;
  }

  Status<> set_binary(std::string_view name, std::span<const std::uint8_t> data) override {
    LSTATUS status = RegSetValueExW(key_, widen(name).c_str(), 0, REG_BINARY, data.data(),
                                    static_cast<DWORD>(data.size()));
    if (status != ERROR_SUCCESS) return fail(error_text("cannot set the registry value", status));
    return ok_unit;
  }

  Result<std::optional<RegistryValue>> query(std::string_view name) override {
    const std::wstring wide_name = widen(name);
    DWORD type = 0;
    DWORD size = 0;
    // The first call passes no buffer and only fills in size; ERROR_SUCCESS here means the value
    // exists.
    LSTATUS status = RegQueryValueExW(key_, wide_name.c_str(), nullptr, &type, nullptr, &size);
    std::vector<std::uint8_t> data;
    // The value may grow between the two calls.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
      data.resize(size);
      status = RegQueryValueExW(key_, wide_name.c_str(), nullptr, &type, data.data(), &size);
      if (status == ERROR_SUCCESS) break;
    }
    if (status == ERROR_FILE_NOT_FOUND) return std::optional<RegistryValue>();
    if (status != ERROR_SUCCESS) return fail(error_text("cannot read the registry value", status));
    // Trims to the bytes actually read, which may be fewer than were allocated.
    data.resize(size);

    RegistryValue value;
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      // An odd trailing byte is dropped by the division.
      std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
      while (!text.empty() && text.back() == L'\0') text.pop_back();
      const std::string utf8 = narrow(text);
      value.type = RegistryValue::Type::String;
      value.data.assign(utf8.begin(), utf8.end());
    } else {
      // REG_DWORD and other types keep their raw bytes as Other.
      value.type = type == REG_BINARY ? RegistryValue::Type::Binary : RegistryValue::Type::Other;
      value.data = std::move(data);
    }
    return std::optional<RegistryValue>(std::move(value));
  }

  Status<> delete_value(std::string_view name) override {
    LSTATUS status = RegDeleteValueW(key_, widen(name).c_str());
    // A value that is already absent counts as deleted, as the interface asks.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      return fail(error_text("cannot delete the registry value", status));
    }
    return ok_unit;
  }

 private:
  HKEY key_;
};

}  // namespace

std::wstring widen(std::string_view utf8) {
  // MultiByteToWideChar treats a zero length as an error, so empty input returns early.
  if (utf8.empty()) return {};
  // The first call measures and the second writes. Without MB_ERR_INVALID_CHARS, invalid UTF-8
  // becomes U+FFFD instead of failing.
  int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), length);
  return out;
}

std::string narrow(std::wstring_view utf16) {
  // wchar_t is 16 bits on Windows, so each unit copies straight into a char16_t.
  return utf16_to_utf8_lossy(std::u16string(utf16.begin(), utf16.end()));
}

Result<std::unique_ptr<RegistryKey>> Win32Registry::open_current_user_key(std::string_view path,
                                                                          RegistryAccess access) {
  // Only the one right asked for, so a key opened for SetValue cannot be queried, and a key opened
  // for QueryValue cannot be written.
  const REGSAM sam = access == RegistryAccess::SetValue ? KEY_SET_VALUE : KEY_QUERY_VALUE;
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, widen(path).c_str(), 0, sam, &key);
  if (status != ERROR_SUCCESS) return fail(error_text("cannot open the registry key", status));
  // The key now belongs to the Win32Key, which closes it in its destructor.
  return std::unique_ptr<RegistryKey>(std::make_unique<Win32Key>(key));
}

}  // namespace tessel::platform

#endif  // _WIN32
