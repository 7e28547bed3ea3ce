// Whole-file replacement on Windows: the new content lands in full and nothing else stays behind.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tessel::platform {
namespace {

// Each test gets a fresh, empty folder in the temp directory. The process id in its name keeps two
// test runs at once apart, and the blank and the é give the code under test a path outside plain
// ASCII.
class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           (L"tessel-atomic-" + std::to_wstring(GetCurrentProcessId()) + L" \u00E9");
    // A folder left by an earlier run with the same process id is removed first. Otherwise
    // create_directory would return false and the assertion would stop the test.
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(std::filesystem::create_directory(dir_));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Counts only the entries directly inside dir_, not recursively. A count of one after a write
  // means the target alone is there, with no temporary file and no created subfolder.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }

  std::filesystem::path dir_;
};

TEST_F(AtomicFileTest, WritesANewFileAndReplacesAnOldOneWhole) {
  const auto file = dir_ / "settings.json";
  ASSERT_TRUE(replace_file_atomically(file, "a much longer first content\r\n").ok());
  EXPECT_EQ(read(file), "a much longer first content\r\n");
  // The second content is shorter than the first and holds an embedded NUL; the explicit length 4
  // keeps the bytes after it. Reading back exactly these four bytes shows the file was replaced
  // whole, with no tail of the longer old content left.
  ASSERT_TRUE(replace_file_atomically(file, std::string("{}\0x", 4)).ok());
  EXPECT_EQ(read(file), std::string("{}\0x", 4));
  EXPECT_EQ(entries(), 1u);  // no temporary file left beside it
}

TEST_F(AtomicFileTest, MissingFolderFailsAndCreatesNothing) {
  const auto file = dir_ / "missing" / "settings.json";
  // The parent folder does not exist, so the write has nowhere to go.
  const auto written = replace_file_atomically(file, "{}");
  EXPECT_FALSE(written.ok());
  // Zero entries means neither the missing folder nor a temporary file was created in dir_.
  EXPECT_EQ(entries(), 0u);
}

// A read-only file stays as it is: the replacement fails as a write to it would, and leaves no
// new file beside it.
TEST_F(AtomicFileTest, AReadOnlyFileIsNotReplaced) {
  const auto file = dir_ / "settings.json";
  ASSERT_TRUE(replace_file_atomically(file, "{\"mine\": 1}").ok());
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  const auto written = replace_file_content(file, "{}");
  EXPECT_FALSE(written.ok());
  if (!written.ok()) {
    // The error text is checked only when the write did fail, so a wrong success, already reported
    // above, does not also call error() on a success.
    EXPECT_NE(written.error().find("cannot replace"), std::string::npos) << written.error();
  }
  EXPECT_EQ(read(file), "{\"mine\": 1}");
  EXPECT_EQ(entries(), 1u);
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL));  // so that TearDown can remove it
}

}  // namespace
}  // namespace tessel::platform

namespace tessel::platform {
namespace {

TEST_F(AtomicFileTest, LeftoversOfADeadWriterGoThoseOfARunningOneStay) {
  const auto file = dir_ / "settings.json";
  ASSERT_TRUE(replace_file_atomically(file, "{}").ok());
  // Temporaries are named target.tmp-PID-N. This one carries the running test's own process id, so
  // it belongs to a live writer and must survive the cleanup.
  const std::wstring own = L"settings.json.tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-0";
  for (const std::wstring& name : {std::wstring(L"settings.json.tmp-4294967290-3"), own,
                                   std::wstring(L"other.json.tmp-4294967290-3")}) {
    // Each leftover holds a cut-off piece of JSON, as a write that was interrupted would leave.
    std::ofstream(dir_ / name) << "{\"par";
  }
  remove_leftover_temporaries(file);
  EXPECT_FALSE(std::filesystem::exists(dir_ / L"settings.json.tmp-4294967290-3"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / own));
  // This leftover belongs to another target name and so is outside the cleanup for settings.json.
  EXPECT_TRUE(std::filesystem::exists(dir_ / L"other.json.tmp-4294967290-3"));
  // The cleanup removes only temporaries; the finished file keeps its content.
  EXPECT_EQ(read(file), "{}");
}

}  // namespace
}  // namespace tessel::platform
