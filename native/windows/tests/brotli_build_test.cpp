// Brotli as this lane builds it from Debian's sources: what its encoder writes, its decoder reads back.
#include <brotli/decode.h>
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// About two thousand short lines that differ only in their number. The text is highly repetitive,
// so the encoder has plenty to compress.
std::string repeated_page() {
  std::string page;
  for (int i = 0; i < 2000; ++i) page += "<div class=\"card\">entry " + std::to_string(i) + "</div>\n";
  return page;
}

TEST(BrotliBuild, RoundTripsAndRefusesACutStream) {
  const std::string page = repeated_page();
  std::vector<uint8_t> packed(BrotliEncoderMaxCompressedSize(page.size()));
  size_t packed_size = packed.size();
  ASSERT_TRUE(BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, page.size(),
                                    reinterpret_cast<const uint8_t*>(page.data()), &packed_size, packed.data()));
  // At maximum quality such repetitive text must shrink below a tenth of its size, which shows the
  // encoder really compresses rather than storing the bytes.
  EXPECT_LT(packed_size, page.size() / 10);

  // The output buffer is exactly the original size. On return, the decoder sets unpacked_size to
  // the number of bytes it wrote.
  std::string unpacked(page.size(), '\0');
  size_t unpacked_size = unpacked.size();
  ASSERT_EQ(BrotliDecoderDecompress(packed_size, packed.data(), &unpacked_size,
                                    reinterpret_cast<uint8_t*>(unpacked.data())),
            BROTLI_DECODER_RESULT_SUCCESS);
  unpacked.resize(unpacked_size);
  EXPECT_EQ(unpacked, page);

  // The previous call overwrote unpacked_size, so the capacity is reset before decoding again.
  unpacked_size = unpacked.size();
  // Half the stream must not decode successfully. EXPECT_NE accepts both an error and a request
  // for more input.
  EXPECT_NE(BrotliDecoderDecompress(packed_size / 2, packed.data(), &unpacked_size,
                                    reinterpret_cast<uint8_t*>(unpacked.data())),
            BROTLI_DECODER_RESULT_SUCCESS);
}

}  // namespace
