/*
 * Checks decompress_page_file on blocks taken from the embedded table. A real block must decode to
 * exactly the build file on disk. Any input that is not one complete stream must give no value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/page_files/embedded_page_files.h"
#include "shell/page_files/page_file_block.h"
#include "temp_dir.h"

namespace tessel::shell {
namespace {

// Copies the raw block for `key` out of iter(). A missing key records a failure and returns an
// empty vector, which the decoder then rejects.
std::vector<std::uint8_t> block_of(std::string_view key) {
  for (const auto& [k, block] : EmbeddedPageFiles().iter()) {
    if (k == key) return {block.begin(), block.end()};
  }
  ADD_FAILURE() << "no block for " << key;
  return {};
}

TEST(DecompressPageFile, DecodesOneCompleteStream) {
  // Larger than the 4096-byte buffers on both sides.
  const auto block = block_of("/icon.png");
  const auto content = decompress_page_file(block);
  ASSERT_TRUE(content.has_value());
  const std::string expected = test::read_file(std::string(TESSEL_SOURCE_DIR) + "/out/icon.png");
  // Makes sure the sample really spans more than one buffer.
  EXPECT_GT(expected.size(), 4096U);
  EXPECT_EQ(std::string(content->begin(), content->end()), expected);
}

TEST(DecompressPageFile, CorruptBlocksGiveNothing) {
  const auto valid = block_of("/icon.png");
  ASSERT_GT(valid.size(), 8U);

  // The truncated case cuts a valid stream at half its length. The trailing case keeps the whole
  // stream and adds one byte after its end.
  std::vector<std::uint8_t> truncated(valid.begin(), valid.begin() + valid.size() / 2);
  std::vector<std::uint8_t> trailing = valid;
  trailing.push_back(0);
  const std::vector<std::uint8_t> garbage(5000, 0xff);

  const struct {
    const char* what;
    std::vector<std::uint8_t> block;
  } cases[] = {
      {"empty", {}},
      {"truncated", truncated},
      {"stray byte after the stream", trailing},
      {"garbage", garbage},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(decompress_page_file(c.block).has_value()) << c.what;
  }
}

}  // namespace
}  // namespace tessel::shell
