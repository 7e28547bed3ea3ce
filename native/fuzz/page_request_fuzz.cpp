// The page-request path: any path is answered from the embedded page, with a type, and a path
// that names a page file gets exactly that file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "shell/page_files/embedded_page_files.h"
#include "shell/page_files/page_request.h"

using namespace tessel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const shell::EmbeddedPageFiles files;
  static const shell::PageFileLookup lookup = [](const shell::PageFileKey& key) { return files.get(key); };
  const std::string_view path(reinterpret_cast<const char*>(data), size);

  auto served = shell::serve_page_file(lookup, path);
  FUZZ_CHECK(served.ok(), "every path is answered: the page itself stands in");
  FUZZ_CHECK(!served->mime_type.empty(), "every answer has a type");

  std::string_view trimmed = path;
  if (trimmed.ends_with('/')) trimmed.remove_suffix(1);
  std::string named = shell::percent_decode_lossy(trimmed);
  if (named.starts_with('/')) named.erase(0, 1);
  if (!named.empty()) {
    if (auto exact = files.get(shell::PageFileKey(named))) FUZZ_CHECK(served->bytes == *exact, "a named file is served");
  }
  return 0;
}
