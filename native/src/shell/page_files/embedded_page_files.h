// The page's files as the program carries them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/page_files/page_file_key.h"

namespace tessel::shell {

struct ScriptHash {
  std::string kind;  // "script"
  std::string text;  // 'sha256-...'
};

struct PageFileTables;

// The page's files, Brotli-compressed inside the executable.
class EmbeddedPageFiles {
 public:
  // The tables generated from the page build.
  EmbeddedPageFiles();
  // Other tables of the same shape (tests).
  explicit EmbeddedPageFiles(const PageFileTables& tables);

  // The file's decompressed bytes; nothing when absent or when its block fails to decompress.
  std::optional<std::vector<std::uint8_t>> get(const PageFileKey& key) const;
  // Every key with its compressed block, in slot order.
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iter() const;
  // The global script hashes followed by the given page's own. Kept for the page files' shape;
  // the program sets no content security policy, so only tests read them.
  std::vector<ScriptHash> script_hashes(const PageFileKey& html_page) const;

 private:
  const PageFileTables* tables_;
};

}  // namespace tessel::shell
