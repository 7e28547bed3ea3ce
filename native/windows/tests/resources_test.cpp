// The executable's own resources: version block, manifest and icon group, read back through the
// Win32 resource and version calls.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// Sizes the buffer to MAX_PATH, lets GetModuleFileNameW fill it with the running executable's
// path, then trims the string to the character count the call returns.
std::wstring own_path() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  return path;
}

// A null module handle means the executable itself; a missing or unlockable resource comes back as
// an empty span. The span points into the loaded image, so the caller frees nothing and the bytes
// live as long as the module does.
std::span<const std::uint8_t> resource(LPCWSTR type, LPCWSTR name) {
  HRSRC found = FindResourceW(nullptr, name, type);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  return {static_cast<const std::uint8_t*>(data), SizeofResource(nullptr, found)};
}

// SetUp copies the executable's whole version resource into block_, so each test only has to query
// that buffer with VerQueryValueW; a zero size fails the test before any query runs.
class VersionBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring path = own_path();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version block";
    block_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block_.data()));
  }

  // Returns the string found at a StringFileInfo query path, or nullopt when the path is absent or
  // yields no pointer; the text is read up to its NUL terminator and the returned length is not
  // used.
  std::optional<std::wstring> text(const std::wstring& query) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block_.data(), query.c_str(), &value, &length) || !value) return std::nullopt;
    return std::wstring(static_cast<const wchar_t*>(value));
  }

  std::vector<std::uint8_t> block_;
};

TEST_F(VersionBlock, FixedPartNamesVersion010OfAnApplication) {
  void* value = nullptr;
  UINT length = 0;
  // The root query "\\" gives the fixed-size part of the version block, so its length must be
  // exactly that of VS_FIXEDFILEINFO.
  ASSERT_TRUE(VerQueryValueW(block_.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  // The signature that every VS_FIXEDFILEINFO carries, confirming the pointer really lands on the
  // fixed part.
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // MAKELONG puts its first argument in the low word, so this is major 0 in the high word and
  // minor 1 in the low word.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(1, 0));  // 0.1
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);               // .0.0
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(1, 0));
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(VersionBlock, OneTranslationLanguageNeutralUnicode) {
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block_.data(), L"\\VarFileInfo\\Translation", &value, &length));
  // Translation is an array of (language, code page) WORD pairs, so 4 bytes means exactly one
  // pair.
  ASSERT_EQ(length, 4u);
  const auto* pair = static_cast<const WORD*>(value);
  EXPECT_EQ(pair[0], 0x0000);  // language neutral
  EXPECT_EQ(pair[1], 1200);    // Unicode
}

TEST_F(VersionBlock, StringsNameTessel) {
  const struct {
    const wchar_t* key;
    const wchar_t* value;
  } cases[] = {
      {L"FileVersion", L"0.1.0"},   {L"ProductVersion", L"0.1.0"}, {L"ProductName", L"tessel"},
      {L"FileDescription", L"tessel"}, {L"CompanyName", L"tessel"},
  };
  for (const auto& c : cases) {
    // The key 000004b0 joins language 0000 with code page 0x04b0, which is 1200 in decimal, the
    // same pair the translation test expects.
    const auto got = text(std::wstring(L"\\StringFileInfo\\000004b0\\") + c.key);
    ASSERT_TRUE(got.has_value()) << "missing " << testing::PrintToString(std::wstring(c.key));
    EXPECT_EQ(*got, c.value);
  }
}

TEST(Manifest, AsksForCommonControlsSix) {
  // Resource ID 1 of type RT_MANIFEST is the manifest the loader applies to an executable when it
  // starts a process.
  const auto data = resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
  ASSERT_FALSE(data.empty()) << "no manifest";
  // The manifest bytes are searched as plain text, so attribute order and spacing do not matter
  // but the exact double-quoted form does.
  const std::string xml(data.begin(), data.end());
  for (const char* part : {R"(name="Microsoft.Windows.Common-Controls")", R"(version="6.0.0.0")",
                           R"(type="win32")", R"(publicKeyToken="6595b64144ccf1df")"}) {
    EXPECT_NE(xml.find(part), std::string::npos) << part;
  }
}

TEST(Manifest, TheLoaderRedirectsCommonControlsToVersionSix) {
  // The process's activation context comes from the manifest; it maps comctl32.dll to the
  // side-by-side version 6 assembly.
  ACTCTX_SECTION_KEYED_DATA found{};
  found.cbSize = sizeof(found);
  // Flags 0 and a null section GUID search the activation context that is currently active;
  // success means the context redirects comctl32.dll.
  EXPECT_TRUE(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                       L"comctl32.dll", &found))
      << "comctl32.dll is not redirected, error " << GetLastError();
}

// The icon file's directory and images, as the .ico format lays them out.
#pragma pack(push, 1)
struct IconDirEntry {
  // Packing to 1 keeps the struct at exactly 16 bytes, the size of each directory entry in the
  // file, so a memcpy from the raw bytes lines the fields up.
  std::uint8_t width, height, colors, reserved;
  std::uint16_t planes, bit_count;
  std::uint32_t bytes, offset;
};
// The group-icon entry is 14 bytes: the same leading fields as the file entry, with a 16-bit
// resource id in place of the 32-bit file offset.
struct GroupIconEntry {
  std::uint8_t width, height, colors, reserved;
  std::uint16_t planes, bit_count;
  std::uint32_t bytes;
  std::uint16_t id;
};
#pragma pack(pop)

// An unreadable file yields an empty vector, which the test's size check then reports along with
// the path.
std::vector<std::uint8_t> read_icon_file() {
  // Wine shows the Linux root as drive Z:.
  std::ifstream in(std::string("Z:") + TESSEL_ICON_FILE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(IconGroup, HoldsEveryImageOfTheIconFile) {
  const std::vector<std::uint8_t> file = read_icon_file();
  // The six-byte header holds reserved, type and count words; the image count is the little-endian
  // word at offset 4.
  ASSERT_GE(file.size(), 6u) << "cannot read " << TESSEL_ICON_FILE;
  std::uint16_t count = 0;
  std::memcpy(&count, file.data() + 4, 2);
  ASSERT_GT(count, 0);
  // The whole directory must fit before any entry is read, e.g. 3 images need 6 + 3 * 16 = 54
  // bytes.
  ASSERT_GE(file.size(), 6u + count * sizeof(IconDirEntry));

  const auto group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
  // The group resource must be exactly the header plus one 14-byte entry per image, e.g. 3 images
  // give 6 + 3 * 14 = 48 bytes.
  ASSERT_EQ(group.size(), 6u + count * sizeof(GroupIconEntry)) << "icon group missing or of another size";
  std::uint16_t group_count = 0;
  std::memcpy(&group_count, group.data() + 4, 2);
  ASSERT_EQ(group_count, count);

  // Entries are matched by position: entry i of the file against entry i of the group, whose id
  // then locates the RT_ICON resource holding that image's bytes.
  for (std::uint16_t i = 0; i < count; ++i) {
    IconDirEntry want;
    std::memcpy(&want, file.data() + 6 + i * sizeof(IconDirEntry), sizeof want);
    GroupIconEntry got;
    std::memcpy(&got, group.data() + 6 + i * sizeof(GroupIconEntry), sizeof got);
    SCOPED_TRACE("image " + std::to_string(i));
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.bit_count, want.bit_count);
    ASSERT_EQ(got.bytes, want.bytes);
    // Checks that the image lies inside the file before memcmp reads it, widening to size_t so
    // offset plus length cannot wrap.
    ASSERT_LE(std::size_t(want.offset) + want.bytes, file.size());
    const auto image = resource(RT_ICON, MAKEINTRESOURCEW(got.id));
    ASSERT_EQ(image.size(), want.bytes);
    EXPECT_EQ(std::memcmp(image.data(), file.data() + want.offset, want.bytes), 0);
  }
}

}  // namespace
