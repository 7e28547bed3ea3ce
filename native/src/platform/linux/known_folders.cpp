#include "platform/known_folders.h"

#include <cstdlib>

namespace tessel::platform {
namespace {

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
std::optional<std::filesystem::path> xdg_data_home() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    return std::filesystem::path(data);
  }
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    return std::filesystem::path(home) / ".local" / "share";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> roaming_app_data_folder() { return xdg_data_home(); }
std::optional<std::filesystem::path> local_app_data_folder() { return xdg_data_home(); }

}  // namespace tessel::platform
