// Start at login against wine's registry: the exact values enable writes, the keys it leaves
// alone, and what disable and is_enabled make of them.
#include "platform/autostart.h"
#include "platform/registry_autostart.h"

#include <gtest/gtest.h>

#include "registry_values.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessel::platform {
namespace {

using test::create_key;
using test::delete_tree;
using test::key_exists;
using test::put_value;
using test::raw_value;
using test::utf16_bytes_with_nul;
// Key names shared with registry_values.h, so these tests and its helpers use the same keys.
const wchar_t* const kRun = test::kRunKey;
const wchar_t* const kApproved = test::kApprovedKey;
const wchar_t* const kApprovedParent = test::kApprovedParentKey;

// The launcher's name, "tessel", is the value name the tests look up under Run and
// StartupApproved. The two arguments are what they expect after the quoted program.
AutostartLauncher launcher(std::filesystem::path program) {
  return {"tessel", std::move(program), {"--flag1", "--flag2"}};
}

// Each test starts with an empty Run key of its own and no StartupApproved key.
class RegistryAutostartTest : public ::testing::Test {
 protected:
  // SetUp and TearDown leave the same state: an empty Run key and no StartupApproved parent.
  // TearDown recreates Run as well, because one test deletes it.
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
  // The expected value is the program in double quotes, then the arguments separated by blanks and
  // unquoted. A path with blanks and non-ASCII characters is kept as it is.
  const Case cases[] = {
      {"this executable", *self, L"\"" + self->native() + L"\" --flag1 --flag2"},
      {"blanks and characters outside ASCII", std::filesystem::path(L"C:\\Program Files\\T\u00EBssel \U0001F4CB\\tessel.exe"),
       L"\"C:\\Program Files\\T\u00EBssel \U0001F4CB\\tessel.exe\" --flag1 --flag2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The loop enables twice, so the second case also checks that enable overwrites an existing
    // Run value.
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
  // Enabling when the StartupApproved parent is absent must not create it or any key along the
  // path.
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
  // Here the Run value names an old program path, and the StartupApproved flag holds twelve bytes
  // that autostart_enabled reads as switched off, as the next line asserts.
  put_value(kApproved, L"tessel", REG_BINARY, {3, 0, 0, 0, 0x10, 0x2f, 0x9a, 0x41, 0x5c, 0xd8, 0x01, 0x00});
  ASSERT_EQ(autostart_enabled(launcher(*self)).value(), false);

  ASSERT_TRUE(enable_autostart(launcher(*self)).ok());
  const auto flag = raw_value(kApproved, L"tessel");
  ASSERT_TRUE(flag.has_value());
  EXPECT_EQ(flag->type, static_cast<DWORD>(REG_BINARY));
  // Enable rewrites the flag: the first byte becomes 2 and the remaining eleven bytes become zero,
  // still as REG_BINARY.
  EXPECT_EQ(flag->bytes, (std::vector<std::uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(autostart_enabled(launcher(*self)).value(), true);
}

TEST_F(RegistryAutostartTest, DisableRemovesOnlyTheRunValue) {
  const auto self = current_executable_path();
  ASSERT_TRUE(self.ok());
  create_key(kApproved);
  put_value(kRun, L"OtherApp", REG_SZ, utf16_bytes_with_nul(L"C:\\other.exe"));
  ASSERT_TRUE(enable_autostart(launcher(*self)).ok());

  // Disable removes only its own Run value. Another program's Run entry and the StartupApproved
  // flag stay, and is_enabled then reads false.
  ASSERT_TRUE(disable_autostart(launcher(*self)).ok());
  EXPECT_FALSE(raw_value(kRun, L"tessel").has_value());
  EXPECT_TRUE(raw_value(kRun, L"OtherApp").has_value());
  EXPECT_TRUE(raw_value(kApproved, L"tessel").has_value());
  EXPECT_EQ(autostart_enabled(launcher(*self)).value(), false);
  // Calling disable again, with nothing left to remove, still succeeds.
  EXPECT_TRUE(disable_autostart(launcher(*self)).ok());  // nothing left to remove
}

TEST_F(RegistryAutostartTest, WithoutTheRunKeyEnableFailsAndCreatesNothing) {
  const auto self = current_executable_path();
  ASSERT_TRUE(self.ok());
  // Without the Run key, enable fails instead of creating the key. is_enabled then reports an
  // error rather than false.
  delete_tree(kRun);
  const auto enabled = enable_autostart(launcher(*self));
  EXPECT_FALSE(enabled.ok());
  EXPECT_FALSE(key_exists(kRun));
  EXPECT_FALSE(autostart_enabled(launcher(*self)).ok());
}

}  // namespace
}  // namespace tessel::platform
