#include "shell/facilities/log.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "shell/facilities/log_facility.h"

namespace tessel::shell {
namespace {
std::atomic<LogLevel> g_max_level{LogLevel::Off};
}

LogLevel max_log_level() { return g_max_level.load(std::memory_order_relaxed); }
void set_max_log_level(LogLevel level) { g_max_level.store(level, std::memory_order_relaxed); }

void log_record(LogLevel level, std::string_view target, std::string_view message) {
  if (auto logger = installed_logger()) return logger->write(level, target, message);
  // No facility yet, so the level was raised by hand (the program starts at off): standard error.
  static constexpr const char* names[] = {"OFF", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
  std::string line = "[" + std::string(target) + "][" + names[static_cast<int>(level)] + "] " + std::string(message) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace tessel::shell
