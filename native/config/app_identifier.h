// The program's identifier: it names the application-data folder and fills AppConfig::identifier.
#pragma once

#include <string_view>

namespace tessel::config {

inline constexpr std::string_view kAppIdentifier = "com.tessel.dev";

}  // namespace tessel::config
