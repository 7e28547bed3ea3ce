/*
 * Picks a content type for served bytes. The binary signatures in kSignatures are tried in table
 * order against the content, and the first match wins. When none matches, or the path ends in
 * ".svg" in any case, the lowercased extension is looked up in kExtensions, with "text/html" as
 * the last resort. Both tables are constexpr and searched linearly.
 */
#include "shell/page_files/mime_type.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tessel::shell {
namespace {

// offset is where magic must start in the bytes; offset 8 is also the case that triggers the extra
// "RIFF" check below.
struct Signature {
  std::size_t offset;
  std::string_view magic;
  std::string_view mime;
};

using namespace std::string_view_literals;

// Binary formats only: a text file is typed by its extension.
constexpr std::array kSignatures{
    Signature{0, "\x89PNG\r\n\x1a\n"sv, "image/png"sv},
    Signature{0, "\xff\xd8\xff"sv, "image/jpeg"sv},
    Signature{0, "GIF87a"sv, "image/gif"sv},
    Signature{0, "GIF89a"sv, "image/gif"sv},
    Signature{8, "WEBP"sv, "image/webp"sv},
    Signature{0, "wOF2"sv, "application/font-woff"sv},
    Signature{0, "wOFF"sv, "application/font-woff"sv},
    Signature{0, "\x00\x01\x00\x00\x00"sv, "application/font-sfnt"sv},
    Signature{0, "OTTO"sv, "application/font-sfnt"sv},
    Signature{0, "%PDF-"sv, "application/pdf"sv},
    Signature{0, "\x00" "asm"sv, "application/wasm"sv},
};

// ending has no leading dot and is compared after lowercasing, so every entry must be lowercase.
struct Extension {
  std::string_view ending;
  std::string_view mime;
};

constexpr std::array kExtensions{
    Extension{"html", "text/html"},          Extension{"htm", "text/html"},
    Extension{"js", "text/javascript"},      Extension{"mjs", "text/javascript"},
    Extension{"css", "text/css"},            Extension{"ico", "image/vnd.microsoft.icon"},
    Extension{"txt", "text/plain"},          Extension{"json", "application/json"},
    Extension{"png", "image/png"},           Extension{"jpg", "image/jpeg"},
    Extension{"jpeg", "image/jpeg"},         Extension{"gif", "image/gif"},
    Extension{"webp", "image/webp"},         Extension{"svg", "image/svg+xml"},
    Extension{"woff", "font/woff"},          Extension{"woff2", "font/woff2"},
    Extension{"ttf", "font/ttf"},            Extension{"otf", "font/otf"},
    Extension{"wasm", "application/wasm"},   Extension{"pdf", "application/pdf"},
    Extension{"xml", "application/xml"},     Extension{"map", "application/json"},
};

// The check ignores case, so "LOGO.SVG" matches; a path shorter than four bytes never does.
bool ends_with_svg(std::string_view path) {
  if (path.size() < 4) return false;
  std::string tail(path.substr(path.size() - 4));
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ".svg";
}

}  // namespace

std::string_view mime_type_by_signature(std::span<const std::uint8_t> bytes) {
  // RIFF containers carry their kind after the size field.
  for (const Signature& s : kSignatures) {
    // This skips content too short to hold the magic at its offset. The offset-8 entry needs at
    // least 12 bytes, so the "RIFF" check below never reads past the end.
    if (bytes.size() < s.offset + s.magic.size()) continue;
    // The offset-8 entry also needs "RIFF" in the first four bytes; only those four characters are
    // compared, not the literal's terminating zero.
    if (s.offset == 8 && !std::equal(bytes.begin(), bytes.begin() + 4, "RIFF")) continue;
    if (std::equal(s.magic.begin(), s.magic.end(), bytes.begin() + s.offset,
                   [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; }))
      return s.mime;
  }
  return {};
}

std::string_view mime_type_by_extension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // In "v1.2/app" the last dot lies in a folder name, so the ending "2/app" matches nothing below
  // and the result is also text/html.
  if (dot == std::string_view::npos) return "text/html";
  std::string ending(path.substr(dot + 1));
  std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const Extension& e : kExtensions) {
    if (e.ending == ending) return e.mime;
  }
  return "text/html";
}

std::string mime_type_for(std::string_view path, std::span<const std::uint8_t> bytes) {
  // SVG is text, so sniffing is skipped and image/svg+xml comes from the extension alone.
  if (!ends_with_svg(path)) {
    std::string_view sniffed = mime_type_by_signature(bytes);
    if (!sniffed.empty()) return std::string(sniffed);
  }
  return std::string(mime_type_by_extension(path));
}

}  // namespace tessel::shell
