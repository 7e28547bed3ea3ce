// Start at login against wine's registry: the exact values enable writes, the keys it leaves
// alone, and what disable and is_enabled make of them.
#include "platform/autostart.h"
#include "platform/registry_autostart.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessel::platform {
namespace {

const wchar_t* const kRun = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const kApproved = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
const wchar_t* const kApprovedParent = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved";

struct RawValue {
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> bytes;
};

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
  ASSERT_TRUE(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) << status;
}

std::optional<RawValue> raw_value(const wchar_t* path, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
  RawValue value;
  DWORD size = 0;
  std::optional<RawValue> found;
  if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.bytes.resize(size);
    if (RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &size) == ERROR_SUCCESS) {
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
  return {first, first + (text.size() + 1) * sizeof(wchar_t)};
}

AutostartLauncher launcher(std::filesystem::path program) {
  return {"tessel", std::move(program), {"--flag1", "--flag2"}};
}

// Each test starts with an empty Run key of its own and no StartupApproved key.
class RegistryAutostartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    delete_tree(kRun);
    create_key(kRun);
    delete_tree(kApprovedParent);
  }
  void TearDown() override {
    delete_tree(kRun);
    create_key(kRun);
    delete_tree(kApprovedParent);
  }
};

TEST_F(RegistryAutostartTest, RunValueIsTheQuotedProgramAndTheTwoArguments) {
  const auto self = current_executable_path();
  ASSERT_TRUE(self.ok()) << self.error();
  struct Case {
    const char* name;
    std::filesystem::path program;
    std::wstring expected;
  };
  const Case cases[] = {
      {"this executable", *self, L"\"" + self->native() + L"\" --flag1 --flag2"},
      {"blanks and characters outside ASCII", std::filesystem::path(L"C:\\Program Files\\T\u00EBssel \U0001F4CB\\tessel.exe"),
       L"\"C:\\Program Files\\T\u00EBssel \U0001F4CB\\tessel.exe\" --flag1 --flag2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(enable_autostart(launcher(c.program)).ok());
    const auto value = raw_value(kRun, L"tessel");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value->bytes, utf16_bytes_with_nul(c.expected));  // UTF-16 with the terminating NUL
  }
}

TEST_F(RegistryAutostartTest, WithoutStartupApprovedOnlyTheRunValueIsWritten) {
  const auto self = current_executable_path();
  ASSERT_TRUE(self.ok());
  const auto enabled = enable_autostart(launcher(*self));
  ASSERT_TRUE(enabled.ok()) << enabled.error();
  EXPECT_TRUE(raw_value(kRun, L"tessel").has_value());
  EXPECT_FALSE(key_exists(kApprovedParent));  // no key created on the way
  const auto is_enabled = autostart_enabled(launcher(*self));
  ASSERT_TRUE(is_enabled.ok()) << is_enabled.error();
  EXPECT_TRUE(*is_enabled);
}

TEST_F(RegistryAutostartTest, EnableResetsAStartupApprovedFlagThatSwitchedItOff) {
  const auto self = current_executable_path();
  ASSERT_TRUE(self.ok());
  create_key(kApproved);
  put_value(kRun, L"tessel", REG_SZ, utf16_bytes_with_nul(L"\"C:\\old\\tessel.exe\" --flag1 --flag2"));
  put_value(kApproved, L"tessel", REG_BINARY, {3, 0, 0, 0, 0x10, 0x2f, 0x9a, 0x41, 0x5c, 0xd8, 0x01, 0x00});
  ASSERT_EQ(autostart_enabled(launcher(*self)).value(), false);

  ASSERT_TRUE(enable_autostart(launcher(*self)).ok());
  const auto flag = raw_value(kApproved, L"tessel");
  ASSERT_TRUE(flag.has_value());
  EXPECT_EQ(flag->type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(flag->bytes, (std::vector<std::uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(autostart_enabled(launcher(*self)).value(), true);
}

TEST_F(RegistryAutostartTest, DisableRemovesOnlyTheRunValue) {
  const auto self = current_executable_path();
  ASSERT_TRUE(self.ok());
  create_key(kApproved);
  put_value(kRun, L"OtherApp", REG_SZ, utf16_bytes_with_nul(L"C:\\other.exe"));
  ASSERT_TRUE(enable_autostart(launcher(*self)).ok());

  ASSERT_TRUE(disable_autostart(launcher(*self)).ok());
  EXPECT_FALSE(raw_value(kRun, L"tessel").has_value());
  EXPECT_TRUE(raw_value(kRun, L"OtherApp").has_value());
  EXPECT_TRUE(raw_value(kApproved, L"tessel").has_value());
  EXPECT_EQ(autostart_enabled(launcher(*self)).value(), false);
  EXPECT_TRUE(disable_autostart(launcher(*self)).ok());  // nothing left to remove
}

TEST_F(RegistryAutostartTest, WithoutTheRunKeyEnableFailsAndCreatesNothing) {
  const auto self = current_executable_path();
  ASSERT_TRUE(self.ok());
  delete_tree(kRun);
  const auto enabled = enable_autostart(launcher(*self));
  EXPECT_FALSE(enabled.ok());
  EXPECT_FALSE(key_exists(kRun));
  EXPECT_FALSE(autostart_enabled(launcher(*self)).ok());
}

}  // namespace
}  // namespace tessel::platform
