// The UTF-8 readers: the lossy reading is always well-formed and leaves well-formed text as it
// is, and the page-request decoder reads bytes the same way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/utf.h"
#include "shell/page_files/page_request.h"

using namespace tessel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string lossy = platform::utf8_lossy(bytes);
  FUZZ_CHECK(platform::is_valid_utf8(lossy), "the lossy reading is well-formed");
  if (platform::is_valid_utf8(bytes)) FUZZ_CHECK(lossy == bytes, "well-formed text is kept");
  FUZZ_CHECK(platform::utf8_lossy(lossy) == lossy, "reading twice changes nothing");
  if (bytes.find('%') == std::string_view::npos) {
    FUZZ_CHECK(shell::percent_decode_lossy(bytes) == lossy, "both readers replace the same parts");
  }

  // The same text as UTF-16 comes back unchanged.
  std::u16string units;
  for (std::size_t i = 0; i + 1 < size; i += 2) units += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  const std::string from_units = platform::utf16_to_utf8_lossy(units);
  FUZZ_CHECK(platform::is_valid_utf8(from_units), "UTF-16 read lossily is well-formed");
  if (auto strict = platform::utf16_to_utf8(units)) FUZZ_CHECK(*strict == from_units, "strict and lossy agree");
  return 0;
}
