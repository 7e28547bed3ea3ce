// Stand-in for the compiled-in table: reads the page build folder named at build time.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/app_context.h"

namespace tessel::shell {

std::optional<std::vector<std::uint8_t>> EmbeddedPageFiles::get(const PageFileKey& key) const {
  const std::string& k = key.str();
  // Keys are never resolved; a ".." component names no file.
  if (k.find("/..") != std::string::npos) return std::nullopt;
  const std::filesystem::path file = std::filesystem::path(TESSEL_PAGE_DIR) / k.substr(1);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> EmbeddedPageFiles::iter() const { return {}; }

std::vector<ScriptHash> EmbeddedPageFiles::script_hashes(const PageFileKey&) const { return {}; }

}  // namespace tessel::shell
