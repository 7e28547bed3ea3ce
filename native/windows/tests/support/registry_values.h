// The current user's registry as the Windows tests read and arrange it: raw values, keys made
// and removed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessel::test {

inline const wchar_t* const kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline const wchar_t* const kApprovedKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
inline const wchar_t* const kApprovedParentKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved";

struct RawValue {
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> bytes;
};

bool key_exists(const wchar_t* path);
void create_key(const wchar_t* path);
void delete_tree(const wchar_t* path);
std::optional<RawValue> raw_value(const wchar_t* path, const wchar_t* name);
void put_value(const wchar_t* path, const wchar_t* name, DWORD type, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> utf16_bytes_with_nul(const std::wstring& text);

}  // namespace tessel::test
