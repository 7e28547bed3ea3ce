/*
 * Maps a request path to page-file bytes and a content type. The path is trimmed, percent-decoded
 * and looked up through the caller's PageFileLookup. If that fails, it falls back to an HTML file,
 * then a folder index, then the root index.html, so an unknown path still serves the main page.
 */
#include "shell/page_files/page_request.h"

#include "platform/utf.h"
#include "shell/facilities/log.h"
#include "shell/page_files/mime_type.h"

namespace tessel::shell {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::vector<std::uint8_t>> try_get(const PageFileLookup& lookup, const std::string& path) {
  return lookup(PageFileKey(path));
}

}  // namespace

std::string percent_decode_lossy(std::string_view text) {
  std::string raw;
  raw.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" needs two following characters. "%4" at the end or "%zz" is copied literally, while
    // "a%2Fb" becomes "a/b", which PageFileKey then splits.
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
  return platform::utf8_lossy(raw);
}

Result<ServedFile> serve_page_file(const PageFileLookup& lookup, std::string_view request_path) {
  std::string_view trimmed = request_path;
  // Only one trailing "/" is removed, so "/about/" and "/about" try the same keys: "about",
  // "about.html", "about/index.html", then "index.html".
  if (trimmed.ends_with('/')) trimmed.remove_suffix(1);
  std::string path = percent_decode_lossy(trimmed);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  auto bytes = try_get(lookup, path);
  if (!bytes) {
    log_debug(kLogTarget, "asset `" + path + "` not found; fallback to " + path + ".html");
    bytes = try_get(lookup, path + ".html");
  }
  if (!bytes) {
    log_debug(kLogTarget, "asset `" + path + "` not found; fallback to " + path + "/index.html");
    bytes = try_get(lookup, path + "/index.html");
  }
  if (!bytes) {
    log_debug(kLogTarget, "asset `" + path + "` not found; fallback to index.html");
    bytes = try_get(lookup, "index.html");
  }
  if (!bytes) {
    log_error(kLogTarget, "asset not found: " + path);
    return fail("asset not found: " + path);
  }
  // The type comes from the requested path, not the key that matched, together with the bytes
  // found. A fallback for "about" has no extension and gets text/html.
  std::string mime = mime_type_for(path, *bytes);
  return ServedFile{std::move(*bytes), std::move(mime)};
}

}  // namespace tessel::shell
