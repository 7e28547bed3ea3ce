/*
 * Inflates one embedded Brotli block. It feeds the block to the streaming decoder through a fixed
 * 4096-byte input window and appends each 4096-byte output chunk to a growing vector. The result
 * is accepted only when the stream ends exactly at the block's last byte.
 */
#include "shell/page_files/page_file_block.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace tessel::shell {

namespace {

constexpr std::size_t kBufferSize = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> decompress_page_file(std::span<const std::uint8_t> block) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  // BrotliDecoderCreateInstance returns null when it cannot allocate its state.
  if (!decoder) return std::nullopt;

  std::vector<std::uint8_t> content;
  content.reserve(block.size());
  std::array<std::uint8_t, kBufferSize> input{};
  std::array<std::uint8_t, kBufferSize> output{};
  std::size_t read = 0;
  std::size_t available_in = 0;
  const std::uint8_t* next_in = input.data();

  for (;;) {
    // The window is refilled only after the decoder has used all of it. read never exceeds
    // block.size(), so the subtraction cannot wrap.
    if (available_in == 0) {
      const std::size_t n = std::min(kBufferSize, block.size() - read);
      if (n != 0) std::memcpy(input.data(), block.data() + read, n);
      read += n;
      available_in = n;
      next_in = input.data();
    }
    std::size_t available_out = output.size();
    std::uint8_t* next_out = output.data();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Output is appended even when the result is an error; in that case content is discarded
    // because nothing is returned.
    content.insert(content.end(), output.data(), next_out);

    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // A block is exactly one stream: stray bytes after its end make it corrupt.
        if (available_in != 0 || read != block.size()) return std::nullopt;
        return content;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // An empty block ends here on the first pass: nothing was read, the decoder asks for
        // input, and the result is nothing.
        if (read == block.size()) return std::nullopt;  // truncated
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

}  // namespace tessel::shell
