// The known-folder back end against wine's shell: the folders resolve, follow a redirection, and
// turn into UTF-8 text with backslashes.
#include "platform/known_folders.h"
#include "platform/path_text.h"
#include "shell/facilities/app_data_dir.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

namespace tessel::platform {
namespace {

// GetEnvironmentVariableW returns the characters copied, without the NUL, when the value fits in
// the 520-unit buffer. It returns the size it needs when the value does not fit, and 0 when the
// variable is unset. Checking n < size tells these apart, and both failure cases give an empty
// string.
std::wstring environment(const wchar_t* name) {
  wchar_t buffer[MAX_PATH * 2];
  const DWORD n = GetEnvironmentVariableW(name, buffer, static_cast<DWORD>(std::size(buffer)));
  return n > 0 && n < std::size(buffer) ? std::wstring(buffer, n) : std::wstring();
}

TEST(KnownFolders, ResolveToTheUsersTwoDataFolders) {
  const auto roaming = roaming_app_data_folder();
  const auto local = local_app_data_folder();
  ASSERT_TRUE(roaming.has_value());
  ASSERT_TRUE(local.has_value());
  EXPECT_TRUE(roaming->is_absolute()) << path_text(*roaming);
  EXPECT_TRUE(std::filesystem::is_directory(*roaming)) << path_text(*roaming);
  EXPECT_TRUE(std::filesystem::is_directory(*local)) << path_text(*local);
  // The profile's environment names the same folders.
  EXPECT_EQ(roaming->native(), environment(L"APPDATA"));
  EXPECT_EQ(local->native(), environment(L"LOCALAPPDATA"));
  EXPECT_NE(roaming->native(), local->native());
  // The web view keeps its caches in its profile, under the local folder.
  EXPECT_EQ(cache_folder(), local);
}

TEST(KnownFolders, DataDirectoryTextIsTheRoamingFolderWithTheIdentifier) {
  const auto roaming = roaming_app_data_folder();
  ASSERT_TRUE(roaming.has_value());
  const auto dir = shell::app_data_dir("com.tessel.dev");
  ASSERT_TRUE(dir.ok()) << dir.error();
  const std::string text = path_text(*dir);
  // The expected text is the APPDATA folder, then one backslash, then the identifier.
  EXPECT_EQ(text, path_text(environment(L"APPDATA")) + "\\com.tessel.dev");
  // Every separator in the text must be a backslash, including the one that joins the identifier.
  EXPECT_EQ(text.find('/'), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(*roaming / "com.tessel.dev"));  // resolving creates nothing
}

// Points the roaming folder elsewhere for one test, through the per-user shell-folder value a
// folder redirection writes, and puts everything back afterwards.
class RedirectedRoamingFolder : public ::testing::Test {
 protected:
  // This is the per-user key whose AppData value names the roaming folder when it is redirected.
  static constexpr const wchar_t* kShellFolders =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

  // SetUp saves the current AppData value and its type so that TearDown can restore it. If the
  // value is absent, original_ stays empty and TearDown deletes the value instead.
  void SetUp() override {
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_),
              ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // The first query, with no buffer, returns only the size in bytes. The string is sized from
    // that, and the second query fills it. The size includes the stored NUL, so writing back
    // size() * 2 bytes restores the same byte count.
    if (RegQueryValueExW(key_, L"AppData", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      original_.emplace(size / sizeof(wchar_t), L'\0');
      original_type_ = type;
      ASSERT_EQ(RegQueryValueExW(key_, L"AppData", nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(original_->data()), &size),
                ERROR_SUCCESS);
    }
  }
  void TearDown() override {
    if (original_) {
      EXPECT_EQ(RegSetValueExW(key_, L"AppData", 0, original_type_,
                               reinterpret_cast<const BYTE*>(original_->data()),
                               static_cast<DWORD>(original_->size() * sizeof(wchar_t))),
                ERROR_SUCCESS);
    } else {
      RegDeleteValueW(key_, L"AppData");
    }
    RegCloseKey(key_);
    // Created folders are removed in reverse order, so the Roaming child goes before its parent.
    // RemoveDirectoryW removes only empty folders.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) RemoveDirectoryW(it->c_str());
  }
  // Creates the folder (and its parent) and makes it the roaming folder.
  void redirect_to(const std::wstring& parent, const std::wstring& folder) {
    for (const std::wstring& dir : {parent, folder}) {
      // A folder that already exists is accepted, so the redirection can point at it.
      ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
      made_.push_back(dir);
    }
    // The value is stored as REG_EXPAND_SZ. Its byte count includes the terminating NUL: (size +
    // 1) UTF-16 units, two bytes each.
    ASSERT_EQ(RegSetValueExW(key_, L"AppData", 0, REG_EXPAND_SZ,
                             reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

 private:
  HKEY key_ = nullptr;
  std::optional<std::wstring> original_;
  DWORD original_type_ = REG_EXPAND_SZ;
  std::vector<std::wstring> made_;
};

TEST_F(RedirectedRoamingFolder, FollowsTheRedirectionWithCharactersOutsideAscii) {
  // The ë needs two UTF-8 bytes; the emoji lies outside the BMP, so it is a surrogate pair in
  // UTF-16 and four bytes in UTF-8.
  const std::wstring parent = L"C:\\users\\Zo\u00EB \U0001F389";
  redirect_to(parent, parent + L"\\Roaming");
  const auto roaming = roaming_app_data_folder();
  ASSERT_TRUE(roaming.has_value());
  EXPECT_EQ(path_text(*roaming / "com.tessel.dev"),
            "C:\\users\\Zo\xC3\xAB \xF0\x9F\x8E\x89\\Roaming\\com.tessel.dev");
}

TEST(PathTextWide, ReplacesUnpairedSurrogatesInAWindowsPath) {
  // 0xD800 is a high surrogate with no low surrogate after it. path_text puts U+FFFD (EF BF BD) in
  // its place and keeps the rest. The literal is split before "b" so that b is not read as another
  // hex digit of the escape.
  const std::wstring wide = {L'C', L':', L'\\', L'a', wchar_t(0xD800), L'b'};
  EXPECT_EQ(path_text(std::filesystem::path(wide) / "com.tessel.dev"),
            "C:\\a\xEF\xBF\xBD" "b\\com.tessel.dev");
}

}  // namespace
}  // namespace tessel::platform
