// The user's application-data folders.
#pragma once

#include <filesystem>
#include <optional>

namespace tessel::platform {

// Where per-user program data roams with the account (Linux: $XDG_DATA_HOME, else ~/.local/share;
// Windows: the roaming application-data known folder).
std::optional<std::filesystem::path> roaming_app_data_folder();

// Where per-user program data stays on this machine (Linux: the same folder as above; Windows: the
// local application-data known folder).
std::optional<std::filesystem::path> local_app_data_folder();

}  // namespace tessel::platform
