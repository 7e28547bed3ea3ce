// The user's application-data folders.
#pragma once

#include <filesystem>
#include <optional>

namespace tessel::platform {

// Where per-user program data roams with the account (Linux: $XDG_DATA_HOME, else ~/.local/share;
// Windows: the roaming application-data known folder).
std::optional<std::filesystem::path> roaming_app_data_folder();

// Where per-user program data stays on this machine: logs and the web view's profile (Linux:
// $XDG_STATE_HOME, else ~/.local/state; Windows: the local application-data known folder).
std::optional<std::filesystem::path> local_app_data_folder();

// Where data that can be thrown away and rebuilt lives, such as the web view's caches (Linux:
// $XDG_CACHE_HOME, else ~/.cache; Windows: the local application-data known folder).
std::optional<std::filesystem::path> cache_folder();

}  // namespace tessel::platform
