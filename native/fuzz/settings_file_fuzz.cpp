// The settings-file reader: whatever a file holds opens without harm, and a store saved from
// it reads back equal.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "shell/facilities/settings_store.h"

using namespace tessel;

namespace {

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessel-fuzz-settings-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return dir;
}

// A store of its own, outside the registry, so that each input starts from its file.
shell::SettingsEntries read_store(const std::filesystem::path& path) {
  auto store = std::make_shared<shell::SettingsStore>(path, shell::SettingsStore::kAutoSaveDelay);
  store->load();
  return store->entries();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = folder() / "settings.json";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto store = std::make_shared<shell::SettingsStore>(path, shell::SettingsStore::kAutoSaveDelay);
  store->load();
  const shell::SettingsEntries read = store->entries();
  FUZZ_CHECK(read.is_object(), "a store is an object");
  FUZZ_CHECK(store->save().ok(), "a store saves");
  FUZZ_CHECK(read_store(path) == read, "a saved store reads back equal");
  return 0;
}
