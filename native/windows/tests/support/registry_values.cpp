/*
 * Helpers that set up and inspect keys and values under HKEY_CURRENT_USER for the Windows tests.
 * Functions that arrange state report failures through gtest assertions; functions that only look
 * return false or nullopt. Every key handle they open is closed before they return.
 */
#include "registry_values.h"

#include <gtest/gtest.h>

namespace tessel::test {

bool key_exists(const wchar_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void create_key(const wchar_t* path) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

void delete_tree(const wchar_t* path) {
  const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, path);
  // An absent key counts as success, so the helper can clear a key before a test whether or not it
  // exists.
  ASSERT_TRUE(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) << status;
}

std::optional<RawValue> raw_value(const wchar_t* path, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
  RawValue value;
  DWORD size = 0;
  std::optional<RawValue> found;
  // The first query passes no buffer and learns the value's size and type; the second fills a
  // buffer of that size.
  if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.bytes.resize(size);
    if (RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &size) == ERROR_SUCCESS) {
      // Trimmed to the size the second query reports back, which can be smaller than the first.
      value.bytes.resize(size);
      found = std::move(value);
    }
  }
  RegCloseKey(key);
  return found;
}

void put_value(const wchar_t* path, const wchar_t* name, DWORD type, const std::vector<std::uint8_t>& bytes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())), ERROR_SUCCESS);
  RegCloseKey(key);
}

std::vector<std::uint8_t> utf16_bytes_with_nul(const std::wstring& text) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(text.c_str());
  // Keeps the terminating NUL as REG_SZ data expects, e.g. "ab" with 2-byte wchar_t gives (2 + 1)
  // * 2 = 6 bytes.
  return {first, first + (text.size() + 1) * sizeof(wchar_t)};
}

}  // namespace tessel::test
