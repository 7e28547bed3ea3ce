/*
 * Converts UTF-16 to UTF-8 and checks UTF-8, each in a strict and a lossy form. Both UTF-16
 * conversions share convert_utf16 and differ only in the callback for unpaired surrogates: the
 * strict one stops, and the lossy one appends U+FFFD and goes on. Both UTF-8 functions share
 * next_utf8, which measures one sequence at a time and tells how many bytes an ill-formed part
 * spans. Because of this, validation and replacement agree on what is ill-formed.
 */
#include "platform/utf.h"

#include <cstdint>
#include <cstring>

namespace tessel::platform {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Encodes one scalar value in 1 to 4 bytes. Callers pass only non-surrogates up to U+10FFFF. For
// example, U+00E9: 0xE9 >> 6 = 3 gives 0xC3, then 0x80 | 0x29 gives 0xA9.
void append_utf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Appends the UTF-8 of the units to out; each unpaired surrogate goes to on_unpaired, which
// returns whether to go on. False when it stopped the conversion.
template <class OnUnpaired>
bool convert_utf16(std::u16string_view units, std::string& out, OnUnpaired on_unpaired) {
  // One byte per unit as a floor; non-ASCII text grows the string further.
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (is_high_surrogate(unit) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
      const char16_t low = units[++i];
      // For example, D83D DE00: (0x3D << 10) = 0xF400, plus 0x200 is 0xF600, plus 0x10000 is
      // 0x1F600.
      append_utf8(out, 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      if (!on_unpaired()) return false;
    } else {
      append_utf8(out, unit);
    }
  }
  return true;
}

// The next UTF-8 unit at bytes[i]: a well-formed sequence, or the ill-formed part to replace.
struct Utf8Step {
  std::size_t length;
  bool valid;
};

// Requires i < bytes.size(). Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF never start a sequence, so
// each is a one-byte ill-formed part.
Utf8Step next_utf8(std::string_view bytes, std::size_t i) {
  const auto lead = static_cast<unsigned char>(bytes[i]);
  if (lead < 0x80) return {1, true};
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return {1, false};
  }
  // Take continuation bytes while they fit; the first misfit is not part of the ill-formed part.
  std::size_t taken = 1;
  // Also stops at the end of input, so a cut-off sequence comes back invalid with the bytes
  // present as its length.
  while (taken < length && i + taken < bytes.size()) {
    const auto next = static_cast<unsigned char>(bytes[i + taken]);
    const bool fits = taken == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
    if (!fits) break;
    ++taken;
  }
  // For example, E2 82 41: E2 wants 3 bytes, 82 fits and 41 does not, giving {2, false}. The lossy
  // form then replaces E2 82 with one U+FFFD and reads 41 as 'A' on the next step.
  return {taken, taken == length};
}

}  // namespace

std::optional<std::string> utf16_to_utf8(std::u16string_view units) {
  std::string out;
  // The strict callback stops at the first unpaired surrogate, and the partial output is dropped.
  if (!convert_utf16(units, out, [] { return false; })) return std::nullopt;
  return out;
}

std::string utf16_to_utf8_lossy(std::u16string_view units) {
  std::string out;
  // The lossy callback writes the replacement into the same output and always continues, so its
  // result is ignored.
  convert_utf16(units, out, [&out] {
    out += kReplacement;
    return true;
  });
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  // A set high bit in any byte marks non-ASCII, so OR-ing four words tests 32 bytes at once;
  // memcpy reads the words whatever the data's alignment.
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  constexpr std::size_t kBlock = 4 * sizeof(std::uint64_t);
  for (std::size_t i = 0; i < bytes.size();) {
    // Runs of ASCII go 32 bytes at a time.
    if (i + kBlock <= bytes.size()) {
      std::uint64_t words[4];
      std::memcpy(words, bytes.data() + i, kBlock);
      if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) == 0) {
        i += kBlock;
        continue;
      }
    }
    // Taken singly when fewer than 32 bytes remain or the block held a non-ASCII byte.
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Step step = next_utf8(bytes, i);
    // The first ill-formed part decides the answer; the rest is not read.
    if (!step.valid) return false;
    i += step.length;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  // Each one-byte ill-formed part grows to three bytes of U+FFFD, so the string may still grow
  // past this.
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Utf8Step step = next_utf8(bytes, i);
    if (step.valid) {
      // Well-formed sequences are copied byte for byte.
      out.append(bytes.substr(i, step.length));
    } else {
      out += kReplacement;
    }
    i += step.length;
  }
  return out;
}

}  // namespace tessel::platform
