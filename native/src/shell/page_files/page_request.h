// Turns a request of the web view under the app's scheme into the page file it is answered with.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/page_files/page_file_key.h"

namespace tessel::shell {

struct ServedFile {
  std::vector<std::uint8_t> bytes;
  std::string mime_type;
};

// Looks one page file up; nothing when absent.
using PageFileLookup = std::function<std::optional<std::vector<std::uint8_t>>(const PageFileKey&)>;

// Serves a request path: the path, then path + ".html", then path + "/index.html", then the page
// itself; typed by the requested path. Fails only when even "index.html" is absent.
Result<ServedFile> serve_page_file(const PageFileLookup& lookup, std::string_view request_path);

// Decodes %XX escapes and reads the result as UTF-8, each invalid sequence becoming U+FFFD.
std::string percent_decode_lossy(std::string_view text);

}  // namespace tessel::shell
