// Strict conversions between the Unicode encodings the clipboard back ends meet.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessel::platform {

// UTF-16 to UTF-8; nullopt when a surrogate has no partner.
std::optional<std::string> utf16_to_utf8(std::u16string_view units);

// Whether bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

}  // namespace tessel::platform
