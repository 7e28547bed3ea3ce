// Start at login through the current user's Run key, with Explorer's StartupApproved flag.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/autostart.h"
#include "platform/registry.h"

namespace tessel::platform {

inline constexpr std::string_view kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kStartupApprovedRunKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// The StartupApproved value that marks an entry as enabled.
inline constexpr std::array<std::uint8_t, 12> kStartupApprovedEnabled = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The Run value's data: the program between double quotes, so that a path with blanks cannot
// start another program, then the arguments, all joined by single blanks.
std::string run_command_line(const AutostartLauncher& launcher);

// Absent, shorter than 8 bytes, or its last 8 bytes all zero.
bool startup_approved_counts_as_enabled(std::span<const std::uint8_t> data);

// Writes the Run value, then the StartupApproved value when that key can be opened.
Status<> registry_enable_autostart(Registry& registry, const AutostartLauncher& launcher);
// Deletes the Run value only.
Status<> registry_disable_autostart(Registry& registry, const AutostartLauncher& launcher);
// The Run value exists and the StartupApproved value counts as enabled.
Result<bool> registry_autostart_enabled(Registry& registry, const AutostartLauncher& launcher);

}  // namespace tessel::platform
