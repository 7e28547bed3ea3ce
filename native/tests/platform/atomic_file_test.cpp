// Whole-file replacement on Linux: a file that takes no writes is left as it is.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"
#include "unprivileged.h"

namespace tessel::platform {
namespace {

using test::TempDir;

// Both ways of replacing refuse a read-only file in a folder that takes new files, with the reason,
// and leave it and the folder as they were.
TEST(AtomicFile, AReadOnlyFileIsNotReplaced) {
  using Replace = Status<> (*)(const std::filesystem::path&, std::string_view);
  for (Replace replace : {&replace_file_atomically, &replace_file_content}) {
    TempDir dir;
    const auto folder = dir / "config";
    std::filesystem::create_directories(folder);
    const auto file = folder / "tessel.desktop";
    test::write_file(file, "the user's own");
    ASSERT_NO_FATAL_FAILURE(test::hand_to_the_unprivileged(dir, folder, file));
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);

    // 0: refused with the reason, 1: replaced, 2: refused for another reason.
    const int outcome = test::run_unprivileged([&] {
      const Status<> written = replace(file, "new content");
      if (written) return 1;
      return written.error() == "cannot replace " + file.string() + ": Permission denied" ? 0 : 2;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(test::read_file(file), "the user's own");
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  }
}

}  // namespace
}  // namespace tessel::platform
