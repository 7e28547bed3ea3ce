#include "platform/known_folders.h"

#include <cstdlib>

namespace tessel::platform {
namespace {

// $<variable> when it is an absolute path, else $HOME/<fallback>; an empty or relative value
// counts as unset, as the XDG base-directory rules say.
std::optional<std::filesystem::path> xdg_home(const char* variable, const char* fallback) {
  if (const char* value = std::getenv(variable); value && value[0] == '/') {
    return std::filesystem::path(value);
  }
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    return std::filesystem::path(home) / fallback;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> roaming_app_data_folder() { return xdg_home("XDG_DATA_HOME", ".local/share"); }
std::optional<std::filesystem::path> local_app_data_folder() { return xdg_home("XDG_STATE_HOME", ".local/state"); }
std::optional<std::filesystem::path> cache_folder() { return xdg_home("XDG_CACHE_HOME", ".cache"); }

}  // namespace tessel::platform
