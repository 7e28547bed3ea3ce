// Replacing a file's whole content so that readers and crashes see the old file or the new one,
// never a mix or a truncated copy.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace tessel::platform {

// Writes bytes to a new file beside path, flushes it to the disk and renames it over path. The
// folder must exist. On failure path is left as it was and the new file is removed.
Status<> replace_file_atomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tessel::platform
