/*
 * Pins how PageFileKey normalises a path. Both "/" and "\" separate components, and empty
 * components are dropped. The result always starts with exactly one "/". "." and ".." stay as
 * literal components and are never resolved.
 */
#include <gtest/gtest.h>

#include "shell/page_files/page_file_key.h"

namespace tessel::shell {
namespace {

struct KeyCase {
  const char* path;
  const char* key;
};

// The empty path and the separator-only paths all give the root "/".
TEST(PageFileKey, PutsThePathUnderTheRootAndJoinsItsComponents) {
  const KeyCase cases[] = {
      {"", "/"},
      {"/", "/"},
      {"//", "/"},
      {"\\", "/"},
      {"index.html", "/index.html"},
      {"/index.html", "/index.html"},
      {"a/b/c.js", "/a/b/c.js"},
      {"a//b", "/a/b"},
      {"a/b/", "/a/b"},
      {"a/b//", "/a/b"},
      {"a\\b", "/a/b"},
      {"\\a\\b\\", "/a/b"},
      {"a\\/b", "/a/b"},
      {"./x", "/./x"},
      {"a/./b", "/a/./b"},
      {"a/.", "/a/."},
      {".", "/."},
      {"../x", "/../x"},
      {"a/../b", "/a/../b"},
      {"..\\..\\x", "/../../x"},
      {"..", "/.."},
      {"...", "/..."},
      {"a b/ü.txt", "/a b/ü.txt"},
      {"404/", "/404"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PageFileKey(c.path).str(), c.key) << "path \"" << c.path << "\"";
  }
}

// Equality compares the normalised keys, so different spellings of one path are equal, while
// "a/../b" stays distinct from "b".
TEST(PageFileKey, EqualWhenTheKeysAre) {
  EXPECT_EQ(PageFileKey("index.html"), PageFileKey("/index.html"));
  EXPECT_EQ(PageFileKey("a\\b"), PageFileKey("a/b/"));
  EXPECT_FALSE(PageFileKey("a/../b") == PageFileKey("b"));
}

}  // namespace
}  // namespace tessel::shell
