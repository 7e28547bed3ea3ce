// The shape of the page-file tables that the build generates from the page build.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "shell/page_files/perfect_hash.h"

namespace tessel::shell {

// Page file key to one complete Brotli stream of the file's content.
using PageFileMap = PerfectHashMap<std::span<const std::uint8_t>>;
// HTML page key to that page's own script hashes.
using ScriptHashMap = PerfectHashMap<std::span<const std::string_view>>;

struct PageFileTables {
  PageFileMap files;
  std::span<const std::string_view> global_script_hashes;  // each 'sha256-<base64>'
  ScriptHashMap page_script_hashes;
};

// Generated from the page build when the program is built.
extern const PageFileTables kEmbeddedPageFileTables;

}  // namespace tessel::shell
