// The application-data directory: the roaming application-data folder joined with the
// application's identifier (the program's, given by its configuration). It holds tessel.db and
// settings.json.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace tessel::shell {

// The settings store's file in that directory.
inline constexpr std::string_view kSettingsFileName = "settings.json";

// The directory (not created here), or "unknown path" when the folder cannot be resolved.
Result<std::filesystem::path> app_data_dir(std::string_view identifier);

}  // namespace tessel::shell
