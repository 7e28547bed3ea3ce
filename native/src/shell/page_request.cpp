/*
 * Decodes a request path and answers it from a page-file lookup, falling back through three other
 * names and finally to index.html. Percent escapes are turned into bytes first, and the bytes are
 * then repaired as UTF-8 before any lookup.
 */
#include "shell/page_request.h"

#include "shell/log.h"
#include "shell/mime_type.h"

namespace tessel::shell {
namespace {

// Appended once for each maximal invalid prefix that utf8_sequence reports.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Returns -1 for a non-hex character, so percent_decode_lossy keeps the '%' and what follows as
// typed.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the valid UTF-8 sequence at `pos`, or 0 with `bad` set to the length of the maximal
// invalid prefix (at least 1), so that each such prefix is replaced once.
std::size_t utf8_sequence(std::string_view s, std::size_t pos, std::size_t& bad) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(pos);
  // A lead byte of 0x80–0xC1 or above 0xF4 is invalid on its own, so bad stays 1 and only that
  // byte is replaced.
  bad = 1;
  if (b0 < 0x80) return 1;
  std::size_t need;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    // The first continuation byte's range is narrowed: after 0xE0 and 0xF0 to refuse overlong
    // forms, after 0xED to refuse surrogates, after 0xF4 to stay at or below U+10FFFF.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i <= need; ++i) {
    if (pos + i >= s.size()) return 0;
    const unsigned char b = byte(pos + i);
    if (b < lo || b > hi) return 0;
    lo = 0x80;
    hi = 0xBF;
    // E.g. E2 82 41: 0x82 passes and bad becomes 2, then 0x41 fails, so E2 82 become one
    // replacement and 0x41 is read next.
    bad = i + 1;
  }
  return need + 1;
}

std::optional<std::vector<std::uint8_t>> try_get(const PageFileLookup& lookup, const std::string& path) {
  return lookup(PageFileKey(path));
}

}  // namespace

std::string percent_decode_lossy(std::string_view text) {
  std::string raw;
  raw.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' with fewer than two characters after it is copied literally.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int h = hex_value(text[i + 1]);
      const int l = hex_value(text[i + 2]);
      if (h >= 0 && l >= 0) {
        raw += static_cast<char>(h * 16 + l);
        i += 2;
        continue;
      }
    }
    raw += text[i];
  }
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    std::size_t bad = 1;
    const std::size_t n = utf8_sequence(raw, i, bad);
    if (n == 0) {
      out += kReplacement;
      i += bad;
    } else {
      out.append(raw, i, n);
      i += n;
    }
  }
  return out;
}

Result<ServedFile> serve_page_file(const PageFileLookup& lookup, std::string_view request_path) {
  std::string_view trimmed = request_path;
  // Only one trailing '/' is dropped, before decoding: "/docs/" becomes "docs", tried as "docs",
  // "docs.html", "docs/index.html", then "index.html"; "/" becomes "index.html".
  if (trimmed.ends_with('/')) trimmed.remove_suffix(1);
  std::string path = percent_decode_lossy(trimmed);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  auto bytes = try_get(lookup, path);
  if (!bytes) {
    log_debug("tessel", "asset `" + path + "` not found; fallback to " + path + ".html");
    bytes = try_get(lookup, path + ".html");
  }
  if (!bytes) {
    log_debug("tessel", "asset `" + path + "` not found; fallback to " + path + "/index.html");
    bytes = try_get(lookup, path + "/index.html");
  }
  if (!bytes) {
    log_debug("tessel", "asset `" + path + "` not found; fallback to index.html");
    bytes = try_get(lookup, "index.html");
  }
  if (!bytes) {
    log_error("tessel", "asset not found: " + path);
    return fail("asset not found: " + path);
  }
  // The type comes from the decoded request path and the bytes, not from the name that was finally
  // found.
  std::string mime = mime_type_for(path, *bytes);
  return ServedFile{std::move(*bytes), std::move(mime)};
}

}  // namespace tessel::shell
