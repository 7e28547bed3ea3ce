// A path as UTF-8 text, for replies and messages.
#pragma once

#include <filesystem>
#include <string>

namespace tessel::platform {

// The path in its own separators as UTF-8 text, every part that is not valid Unicode replaced by
// U+FFFD (Windows paths are UTF-16, Linux paths are bytes).
std::string path_text(const std::filesystem::path& path);

}  // namespace tessel::platform
