/*
 * Tests the lossy text conversions. utf16_to_utf8_lossy and utf8_lossy put kFffd in place of each
 * ill-formed piece and keep everything else, NULs included. path_text turns a filesystem path into
 * text joined with the platform's separator.
 */
#include "platform/path_text.h"
#include "platform/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace tessel::platform {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf16ToUtf8Lossy, ReplacesOnlyUnpairedSurrogates) {
  struct Case {
    const char* name;
    std::u16string in;
    std::string out;
  };
  // A high surrogate without a following low one yields one replacement, and the next unit is then
  // read afresh. That is why a lone high before a valid pair leaves the pair intact, and why a low
  // before a high counts as two errors.
  const Case cases[] = {
      {"empty", u"", ""},
      {"ascii", u"C:\\Users\\a", "C:\\Users\\a"},
      {"two and three bytes", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
      {"pair outside the BMP", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"lone high before text", {0xD800, u'a'}, kFffd + "a"},
      {"lone low", {u'a', 0xDC00}, "a" + kFffd},
      {"high at the end", {u'a', 0xDBFF}, "a" + kFffd},
      {"high then a full pair", {0xD800, 0xD83D, 0xDE00}, kFffd + "\xF0\x9F\x98\x80"},
      {"pair in the wrong order", {0xDE00, 0xD83D}, kFffd + kFffd},
      {"NUL kept", {u'a', 0, u'b'}, std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf16_to_utf8_lossy(c.in), c.out) << c.name;
  }
}

TEST(Utf8Lossy, ReplacesEachIllFormedPart) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // By these cases, a lead byte whose sequence can never be valid (overlong, surrogate, above
  // U+10FFFF) gives one replacement per byte. A valid prefix cut short by the end or by a plain
  // byte gives a single replacement, and the byte after it is read anew.
  const Case cases[] = {
      {"valid kept", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"byte that starts nothing", "a\xFF" "b", "a" + kFffd + "b"},
      {"lone continuation", "\x80", kFffd},
      {"overlong two bytes", "\xC0\xAF", kFffd + kFffd},
      {"overlong three bytes", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
      {"encoded surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
      {"cut at the end", "a\xE2\x82", "a" + kFffd},
      {"cut before text", "\xF0\x9F\x98x", kFffd + "x"},
      {"largest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_lossy(c.in), c.out) << c.name;
  }
}

TEST(PathText, JoinsWithThePlatformSeparator) {
#ifdef _WIN32
  EXPECT_EQ(path_text(std::filesystem::path(L"C:\\Users\\a") / "com.tessel.dev"),
            "C:\\Users\\a\\com.tessel.dev");
#else
  EXPECT_EQ(path_text(std::filesystem::path("/home/a") / "com.tessel.dev"), "/home/a/com.tessel.dev");
  // On POSIX a path is raw bytes, so a byte that is not UTF-8 reaches path_text and comes out as
  // the replacement.
  EXPECT_EQ(path_text(std::filesystem::path("/home/\xFF" "a")), "/home/" + kFffd + "a");
#endif
}

}  // namespace
}  // namespace tessel::platform
