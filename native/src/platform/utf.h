// Conversions between the Unicode encodings the platform back ends meet: strict ones that refuse
// ill-formed input, and lossy ones that replace it with U+FFFD.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessel::platform {

// UTF-16 to UTF-8; nullopt when a surrogate has no partner.
std::optional<std::string> utf16_to_utf8(std::u16string_view units);

// UTF-16 to UTF-8; each unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8_lossy(std::u16string_view units);

// Whether bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// Bytes as UTF-8; each ill-formed part (the longest start of a valid sequence, else one byte)
// becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace tessel::platform
