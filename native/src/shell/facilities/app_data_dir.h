// The application-data directory: the roaming application-data folder joined with the
// application's identifier. It holds tessel.db and settings.json.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace tessel::shell {

inline constexpr std::string_view kAppIdentifier = "com.tessel.dev";

// The settings store's file in that directory.
inline constexpr std::string_view kSettingsFileName = "settings.json";

// The directory (not created here), or "unknown path" when the folder cannot be resolved.
Result<std::filesystem::path> app_data_dir();

}  // namespace tessel::shell
