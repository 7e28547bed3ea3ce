// Writing bytes and texts as C++ string literals, for the build-time generators.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

namespace tessel::tools {

// The bytes as concatenated string literals, about `width` source characters a line. Bytes that
// are not plain printable ASCII become three-digit octal escapes, which never run into the next
// character.
inline void write_literal(std::ostream& out, std::span<const std::uint8_t> bytes,
                          std::size_t width = 100) {
  static constexpr char kOctal[] = "01234567";
  std::size_t column = 0;
  out << '"';
  for (std::uint8_t b : bytes) {
    if (column >= width) {
      out << "\"\n    \"";
      column = 0;
    }
    if (b >= 0x20 && b < 0x7f && b != '"' && b != '\\' && b != '?') {
      out << static_cast<char>(b);
      column += 1;
    } else {
      out << '\\' << kOctal[b >> 6] << kOctal[(b >> 3) & 7] << kOctal[b & 7];
      column += 4;
    }
  }
  out << '"';
}

inline void write_literal(std::ostream& out, std::string_view text) {
  write_literal(out, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                static_cast<std::size_t>(-1));
}

}  // namespace tessel::tools
