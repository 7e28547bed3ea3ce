// Records with a target and a level, sent to whatever the logging facility installed.
#pragma once

#include <string_view>

namespace tessel::shell {

// The target of the program's own records.
inline constexpr std::string_view kLogTarget = "tessel";

enum class LogLevel { Off = 0, Error, Warn, Info, Debug, Trace };

// The process's maximum level: records above it are dropped before any formatting.
LogLevel max_log_level();
void set_max_log_level(LogLevel level);

inline bool log_enabled(LogLevel level) {
  return level != LogLevel::Off && static_cast<int>(level) <= static_cast<int>(max_log_level());
}

void log_record(LogLevel level, std::string_view target, std::string_view message);

inline void log_error(std::string_view target, std::string_view message) {
  if (log_enabled(LogLevel::Error)) log_record(LogLevel::Error, target, message);
}
inline void log_info(std::string_view target, std::string_view message) {
  if (log_enabled(LogLevel::Info)) log_record(LogLevel::Info, target, message);
}
inline void log_debug(std::string_view target, std::string_view message) {
  if (log_enabled(LogLevel::Debug)) log_record(LogLevel::Debug, target, message);
}

}  // namespace tessel::shell
