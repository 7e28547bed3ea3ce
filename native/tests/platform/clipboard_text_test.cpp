// The clipboard's error texts and the strict decoding of a UTF-16 clipboard block.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/clipboard.h"
#include "platform/utf.h"

namespace tessel::platform {
namespace {

// Each kind's text must match exactly, wording included; unknown puts its detail after a fixed
// prefix and a colon.
TEST(ClipboardError, KindsHaveTheirFixedTexts) {
  EXPECT_EQ(ClipboardError::not_available().text(),
            "The clipboard contents were not available in the requested format or the clipboard is empty.");
  EXPECT_EQ(ClipboardError::occupied().text(),
            "The native clipboard is not accessible due to being held by an other party.");
  EXPECT_EQ(ClipboardError::conversion().text(),
            "The image or the text that was about the be transferred to/from the clipboard could not be converted "
            "to the appropriate format.");
  EXPECT_EQ(ClipboardError::unknown("failed to read clipboard text size").text(),
            "Unknown error while interacting with the clipboard: failed to read clipboard text size");
  EXPECT_EQ(ClipboardError::unknown("failed to read clipboard string").text(),
            "Unknown error while interacting with the clipboard: failed to read clipboard string");
}

// A bad surrogate yields nothing rather than a replacement character, and a zero unit is converted
// like any other unit.
TEST(Utf16ToUtf8, ConvertsStrictly) {
  struct Case {
    const char* name;
    std::u16string units;
    std::optional<std::string> expected;
  };
  // The failures are a high surrogate at the end, a high before a non-surrogate, two highs in a
  // row, a lone low, and a low before a high.
  const Case cases[] = {
      {"empty", u"", ""},
      {"ASCII", u"plain", "plain"},
      {"two-byte forms", u"\u00E9\u07FF", "\xC3\xA9\xDF\xBF"},
      {"three-byte forms", u"\u0800\u20AC\uFFFF", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},
      {"zero unit inside", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {"surrogate pair", u"\U0001F4CB", "\xF0\x9F\x93\x8B"},
      {"lowest and highest pair", u"\U00010000\U0010FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {"high surrogate at the end", {u'a', char16_t(0xD83D)}, std::nullopt},
      {"high surrogate before a letter", {char16_t(0xD83D), u'a'}, std::nullopt},
      {"two high surrogates", {char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDCCB)}, std::nullopt},
      {"low surrogate alone", {u'a', char16_t(0xDCCB), u'b'}, std::nullopt},
      {"pair reversed", {char16_t(0xDCCB), char16_t(0xD83D)}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing optionals means text where nothing was expected, or nothing where text was
    // expected, fails too.
    EXPECT_EQ(utf16_to_utf8(c.units), c.expected);
  }
}

// Only one trailing zero unit is removed, so "a\0\0" keeps its inner zero, while an empty block or
// one with no zero still succeeds; a decoding failure becomes ClipboardError::conversion.
TEST(TextFromUtf16Units, DropsOneTerminatingZeroAndFailsOnSurrogates) {
  struct Case {
    const char* name;
    std::u16string units;
    ClipboardText expected;
  };
  // The terminating zero after the unpaired surrogate does not turn the block into a success.
  const Case cases[] = {
      {"terminated text", std::u16string(u"copy\0", 5), std::string("copy")},
      {"only the terminating zero", std::u16string(1, u'\0'), std::string()},
      {"nothing at all", u"", std::string()},
      {"unterminated text", u"copy", std::string("copy")},
      {"only the final zero goes", std::u16string(u"a\0\0", 3), std::string("a\0", 2)},
      {"unpaired surrogate", {u'x', char16_t(0xD800), u'\0'}, fail(ClipboardError::conversion())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto actual = text_from_utf16_units(c.units);
    // The outcomes are compared first so that only a result of the matching kind is dereferenced
    // or asked for its error.
    ASSERT_EQ(actual.ok(), c.expected.ok());
    if (actual) EXPECT_EQ(*actual, *c.expected); else EXPECT_EQ(actual.error(), c.expected.error());
  }
}

// The answer is a plain yes or no, with no position of the first bad byte.
TEST(IsValidUtf8, AcceptsWellFormedTextOnly) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  // The rejected cases cover overlong forms, a surrogate, a value above the top code point, lead
  // byte F5, truncation and a missing continuation byte, while a zero byte is accepted.
  const Case cases[] = {
      {"empty", "", true},
      {"ASCII with zero byte", std::string("a\0b", 3), true},
      {"every length", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\x8B", true},
      {"edges", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},
      {"lone continuation", "\x80", false},
      {"overlong two-byte", "\xC1\xBF", false},
      {"overlong three-byte", "\xE0\x9F\xBF", false},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", false},
      {"surrogate", "\xED\xB0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead byte F5", "\xF5\x80\x80\x80", false},
      {"truncated at the end", "ok\xF0\x9F\x93", false},
      {"continuation missing", "\xE2\x28\xA1", false},
      // Long ASCII runs are checked 32 bytes at a time; a sequence may straddle a block.
      {"long ASCII", std::string(101, 'a'), true},
      {"sequence across a block edge", std::string(31, 'a') + "\xF0\x9F\x93\x8B" + std::string(40, 'b'), true},
      {"bad byte after whole blocks", std::string(64, 'a') + "\xFF", false},
      {"bad byte inside a block", std::string(40, 'a') + "\xC0\xAF" + std::string(40, 'a'), false},
      {"surrogate after a block", std::string(32, 'a') + "\xED\xA0\x80" + std::string(32, 'a'), false},
      {"truncated after whole blocks", std::string(64, 'a') + "\xE2\x82", false},
  };
  // For example, 101 bytes leave 5 past three whole 32-byte blocks, 31 'a's put the four-byte
  // sequence across the first edge, and 64 'a's place the bad or truncated tail after exactly two
  // blocks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
  }
}

}  // namespace
}  // namespace tessel::platform
