// Paths and foreign text as UTF-8, with what is not valid Unicode replaced rather than refused.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessel::platform {

// UTF-16 as UTF-8; each unpaired surrogate becomes U+FFFD.
std::string utf8_from_utf16_lossy(std::u16string_view text);

// Bytes as UTF-8; each ill-formed part (its longest start of a valid sequence) becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The path in its own separators as UTF-8 text, every part that is not valid Unicode replaced by
// U+FFFD (Windows paths are UTF-16, Linux paths are bytes).
std::string path_text(const std::filesystem::path& path);

}  // namespace tessel::platform
