/*
 * Checks parse_semantic_version and semantic_version_text. Parsing reads major, minor and patch
 * numbers, an optional pre-release after '-' and optional build data after '+'. Malformed texts
 * are rejected, and a text written from a version parses back to the same value.
 */
#include "shell/app/semantic_version.h"

#include <gtest/gtest.h>

namespace tessel::shell {
namespace {

TEST(ParseSemanticVersion, ReadsEveryPart) {
  const std::vector<std::pair<std::string, SemanticVersion>> cases{
      {"0.1.0", {0, 1, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.0.0-alpha.1", {1, 0, 0, "alpha.1", ""}},
      {"1.0.0+build.5", {1, 0, 0, "", "build.5"}},
      {"1.0.0-rc.1+sha.0abc", {1, 0, 0, "rc.1", "sha.0abc"}},
  };
  for (const auto& [text, want] : cases) {
    auto got = parse_semantic_version(text);
    ASSERT_TRUE(got.ok()) << text << ": " << got.error();
    EXPECT_EQ(*got, want) << text;
  }
}

TEST(ParseSemanticVersion, RejectsMalformedTexts) {
  // The rejected texts include: too few or too many numbers, leading zeros in a number or in a
  // numeric pre-release part, empty or doubled identifiers, '_' in build data, and a major number
  // too large to hold.
  for (const char* text : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.a.0", "1.0.-1", "1.0.0-", "1.0.0-01",
                           "1.0.0-a..b", "1.0.0+", "1.0.0+a_b", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_semantic_version(text).ok()) << text;
  }
}

TEST(SemanticVersionText, AddsPreReleaseAndBuildWhenPresentAndReadsBack) {
  const std::vector<std::pair<SemanticVersion, std::string>> cases{
      {{0, 1, 0, "", ""}, "0.1.0"},
      {{12, 0, 345, "rc.1", ""}, "12.0.345-rc.1"},
      {{1, 2, 3, "", "build.5"}, "1.2.3+build.5"},
      {{1, 2, 3, "alpha", "sha.9"}, "1.2.3-alpha+sha.9"},
  };
  for (const auto& [version, text] : cases) {
    EXPECT_EQ(semantic_version_text(version), text);
    // This checks the round trip: the text written from a version must parse back to that same
    // version.
    EXPECT_EQ(parse_semantic_version(text).value(), version) << text;
  }
}

}  // namespace
}  // namespace tessel::shell
