// The compressed page block: the reader agrees with the Brotli library's own decoder on any
// block, and gives back what the library's encoder compressed.
#include <brotli/decode.h>
#include <brotli/encode.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "shell/page_files/page_file_block.h"

using namespace tessel;

namespace {

constexpr std::size_t kMostOutput = 64u << 20;  // a bomb beyond this is not compared

// One call with the whole block and room for everything; nothing unless the stream ends
// exactly at the block's end.
struct Decoded {
  std::optional<std::vector<std::uint8_t>> content;
  bool too_large = false;
};

Decoded library_decode(std::span<const std::uint8_t> block) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  std::vector<std::uint8_t> out;
  std::size_t available_in = block.size();
  const std::uint8_t* next_in = block.data();
  Decoded decoded;
  for (;;) {
    std::size_t size = 0;
    const std::uint8_t* taken = BrotliDecoderTakeOutput(state, &size);
    out.insert(out.end(), taken, taken + size);
    if (out.size() > kMostOutput) {
      decoded.too_large = true;
      break;
    }
    std::size_t available_out = 0;
    BrotliDecoderResult result =
        BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, nullptr, nullptr);
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      taken = BrotliDecoderTakeOutput(state, &size);
      out.insert(out.end(), taken, taken + size);
      if (available_in == 0) decoded.content = std::move(out);
    }
    break;
  }
  BrotliDecoderDestroyInstance(state);
  return decoded;
}

}  // namespace

// Input: a first byte that says what the rest is (even: a block, odd: content to compress).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    Decoded expected = library_decode(rest);
    if (expected.too_large) return 0;
    FUZZ_CHECK(shell::decompress_page_file(rest) == expected.content, "the reader agrees with the library");
    return 0;
  }
  std::vector<std::uint8_t> block(BrotliEncoderMaxCompressedSize(rest.size()) + 16);
  std::size_t block_size = block.size();
  const int quality = std::min(data[0] >> 4, BROTLI_MAX_QUALITY);
  FUZZ_CHECK(BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, rest.size(), rest.data(),
                                   &block_size, block.data()) == BROTLI_TRUE,
             "the library compresses");
  block.resize(block_size);
  auto content = shell::decompress_page_file(block);
  FUZZ_CHECK(content && std::equal(content->begin(), content->end(), rest.begin(), rest.end()),
             "the reader gives back what was compressed");
  // The same block cut short or followed by a stray byte is refused.
  if (!block.empty()) {
    FUZZ_CHECK(!shell::decompress_page_file(std::span(block).first(block.size() - 1)), "a cut block is refused");
  }
  block.push_back(data[0]);
  FUZZ_CHECK(!shell::decompress_page_file(block), "a stray byte after the block is refused");
  return 0;
}
