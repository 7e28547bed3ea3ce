// Decompression of one embedded page file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tessel::shell {

// The content of one complete Brotli stream; nothing when the block is corrupt, truncated or
// followed by stray bytes.
std::optional<std::vector<std::uint8_t>> decompress_page_file(std::span<const std::uint8_t> block);

}  // namespace tessel::shell
