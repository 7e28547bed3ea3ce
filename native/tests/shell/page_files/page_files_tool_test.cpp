/*
 * Runs the tessel_page_files generator as a child process on a small page directory and inspects
 * the C++ source it writes. The fixture holds four files, two of them with equal content, and HTML
 * with several kinds of script element. The tests count the blocks, entries and inline-script
 * hashes in the generated text. Further tests check that the output is the same on each run, that
 * an unchanged output file is not rewritten, and that a missing or empty page directory makes the
 * tool fail.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace tessel::test {
namespace {

const std::string kTool = std::string(TESSEL_BUILD_DIR) + "/tools/tessel_page_files";

// Runs the generator on `page_dir`; its exit status, and the generated source when it succeeded.
std::pair<int, std::string> generate(const TempDir& dir, const std::filesystem::path& page_dir) {
  const auto out = dir / "page_files.cpp";
  // Each path is wrapped in single quotes for the shell, and all tool output is discarded. Only a
  // status of zero counts as success.
  const std::string command =
      "'" + kTool + "' '" + page_dir.string() + "' '" + out.string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // On failure the source is left empty instead of being read from a file that may be stale or
  // absent.
  return {status, status == 0 ? read_file(out) : std::string()};
}

// Counts occurrences, overlapping ones included, because each search restarts one past the
// previous match: "aa" occurs twice in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

class PageFilesTool : public testing::Test {
 protected:
  void SetUp() override {
    const auto page = dir_ / "page";
    // sha256 "alert(1)" twice (listed once), a script with src, an empty one, and <scripts>.
    write_file(page / "index.html",
               "<html><head><script>alert(1)</script><SCRIPT type=\"module\">alert(1)</SCRIPT>"
               "<script src=\"/x.js\"></script><script src=x.js>ignored()</script><script></script>"
               "<scripts>notascript()</scripts></head></html>");
    // This script has an attribute and a different body, so it supplies the second distinct hash.
    write_file(page / "sub/theme.html",
               "<script data-x='1'>document.documentElement.dataset.theme = \"dark\";</script>");
    // Same content as index.html, but no page: shares its block, gives no hashes.
    write_file(page / "copy.txt", read_file(page / "index.html"));
    // The bytes include NUL, a quote and a backslash, so the generated literal must escape them
    // correctly.
    write_file(page / "nested/deeper/data.bin", std::string("\0\1\2\"\\?", 6));
  }

  TempDir dir_;
};

TEST_F(PageFilesTool, WritesOneBlockPerDistinctFileAndTheInlineScriptHashes) {
  const auto [status, source] = generate(dir_, dir_ / "page");
  ASSERT_EQ(status, 0);
  // index.html and copy.txt share content, so four files give three blocks. Each entry writes its
  // key followed by its length: "/index.html" has 11 characters and "/nested/deeper/data.bin" has
  // 23.
  EXPECT_EQ(count(source, "const unsigned char kBlock"), 3U);
  EXPECT_EQ(count(source, "{{\"/"), 4U) << "one entry per file";
  for (const char* key : {"\"/index.html\", 11", "\"/copy.txt\", 9", "\"/sub/theme.html\", 15",
                          "\"/nested/deeper/data.bin\", 23"}) {
    EXPECT_THAT(source, testing::HasSubstr(key));
  }
  // The two alert(1) scripts yield one hash between them and the theme script yields the other.
  // The src scripts, the empty script and <scripts> add none.
  EXPECT_EQ(count(source, "'sha256-"), 2U);
  EXPECT_EQ(count(source, "\"'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='\""), 1U);
  EXPECT_EQ(count(source, "\"'sha256-RH/36EFn2TnZtn39Gf6aq1rnKqEXnEQbfAXoYkwhRP0='\""), 1U);
}

TEST_F(PageFilesTool, SameInputGivesTheSameSource) {
  const auto first = generate(dir_, dir_ / "page");
  const auto second = generate(dir_, dir_ / "page");
  ASSERT_EQ(first.first, 0);
  EXPECT_EQ(first.second, second.second);
}

TEST_F(PageFilesTool, RewritesTheSourceOnlyWhenItsBytesChange) {
  namespace fs = std::filesystem;
  const auto out = dir_ / "page_files.cpp";
  const auto first = generate(dir_, dir_ / "page");
  ASSERT_EQ(first.first, 0);
  // The output is backdated by an hour so that any rewrite shows up as a new modification time.
  const auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(out, an_hour_ago);

  ASSERT_EQ(generate(dir_, dir_ / "page").first, 0);
  EXPECT_EQ(fs::last_write_time(out), an_hour_ago) << "the same source was written again";

  write_file(dir_ / "page/nested/deeper/data.bin", "changed");
  const auto changed = generate(dir_, dir_ / "page");
  ASSERT_EQ(changed.first, 0);
  EXPECT_NE(changed.second, first.second);
  EXPECT_NE(fs::last_write_time(out), an_hour_ago);
  // A changed source must replace the output without leaving the ".tmp" file behind.
  EXPECT_FALSE(fs::exists(dir_ / "page_files.cpp.tmp"));
}

// Both a directory that does not exist and an existing empty directory must give a non-zero
// status.
TEST_F(PageFilesTool, FailsWithoutAPageBuild) {
  EXPECT_NE(generate(dir_, dir_ / "missing").first, 0);
  std::filesystem::create_directories(dir_ / "empty");
  EXPECT_NE(generate(dir_, dir_ / "empty").first, 0);
}

}  // namespace
}  // namespace tessel::test
