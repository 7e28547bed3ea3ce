/*
 * Checks that sha384 reproduces fixed digests, including for empty and million-byte inputs, and
 * that it hashes every byte of a std::string, even after a NUL. Each result carries ok() and
 * error(), and hex() renders the 48-byte digest as lowercase text so it can be compared with the
 * expected string.
 */
#include "platform/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace tessel::platform {
namespace {

// Writes each byte as two lowercase hex digits, high nibble first: 0xAB gives "ab", so a 48-byte
// digest gives 96 characters.
std::string hex(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 0xf];
  }
  return text;
}

TEST(Sha384, MatchesThePublishedVectors) {
  struct Case {
    const char* name;
    std::string in;
    const char* digest;
  };
  const Case cases[] = {
      {"empty", "",
       "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
      {"one block", "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {"two blocks",
       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
       "nopqrstu",
       "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
      {"a million bytes", std::string(1000000, 'a'),
       "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985"},
  };
  for (const auto& c : cases) {
    auto digest = sha384(c.in);
    ASSERT_TRUE(digest.ok()) << c.name << ": " << digest.error();
    EXPECT_EQ(hex(*digest), c.digest) << c.name;
  }
}

TEST(Sha384, HashesEveryByteIncludingNul) {
  // The explicit length 4 keeps the NUL and the 'c'. Built from the bare literal, the string would
  // end at "ab" and hash the same as the second input.
  auto whole = sha384(std::string("ab\0c", 4));
  auto cut = sha384("ab");
  ASSERT_TRUE(whole.ok() && cut.ok());
  EXPECT_EQ(whole->size(), 48u);
  EXPECT_NE(*whole, *cut);
}

}  // namespace
}  // namespace tessel::platform
