// Message digests from the operating system's own hashing (GLib's checksums on Linux, the CNG
// functions on Windows).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tessel::platform {

// The 48-byte SHA-384 digest of bytes, or why the system could not compute it.
Result<std::vector<unsigned char>> sha384(std::string_view bytes);

}  // namespace tessel::platform
