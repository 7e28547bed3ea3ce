// The content type a page file is served with.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessel::shell {

// Types bytes served for `path`: a known content signature first (never for ".svg"), else the
// path's extension, else "text/html".
std::string mime_type_for(std::string_view path, std::span<const std::uint8_t> bytes);

// The type a content signature gives, or empty when no known signature matches.
std::string_view mime_type_by_signature(std::span<const std::uint8_t> bytes);

// The type the part after the path's last "." gives; "text/html" for unknown or no extension.
std::string_view mime_type_by_extension(std::string_view path);

}  // namespace tessel::shell
