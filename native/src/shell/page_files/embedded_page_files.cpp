/*
 * Looks up page files by their normalized key in generated perfect-hash tables, and decompresses a
 * file's Brotli block only when it is asked for. The object holds only a pointer to the tables, so
 * the tables must outlive it.
 */
#include "shell/page_files/embedded_page_files.h"
#include "shell/page_files/page_file_block.h"
#include "shell/page_files/page_file_table.h"

namespace tessel::shell {

// The generated tables have static storage, so this pointer stays valid for the whole run.
EmbeddedPageFiles::EmbeddedPageFiles() : tables_(&kEmbeddedPageFileTables) {}

EmbeddedPageFiles::EmbeddedPageFiles(const PageFileTables& tables) : tables_(&tables) {}

std::optional<std::vector<std::uint8_t>> EmbeddedPageFiles::get(const PageFileKey& key) const {
  const auto* entry = tables_->files.find(key.str());
  if (entry == nullptr) return std::nullopt;
  return decompress_page_file(entry->value);
}

std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> EmbeddedPageFiles::iter()
    const {
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> pairs;
  pairs.reserve(tables_->files.entries.size());
  // These spans point at the compressed blocks as stored; nothing is decompressed here.
  for (const auto& entry : tables_->files.entries) pairs.emplace_back(entry.key, entry.value);
  return pairs;
}

std::vector<ScriptHash> EmbeddedPageFiles::script_hashes(const PageFileKey& html_page) const {
  std::vector<ScriptHash> hashes;
  for (std::string_view text : tables_->global_script_hashes) {
    hashes.push_back({"script", std::string(text)});
  }
  // A page with no entry of its own gets only the global hashes.
  if (const auto* own = tables_->page_script_hashes.find(html_page.str())) {
    for (std::string_view text : own->value) hashes.push_back({"script", std::string(text)});
  }
  return hashes;
}

}  // namespace tessel::shell
