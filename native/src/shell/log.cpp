#include "shell/log.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace tessel::shell {
namespace {
std::atomic<LogLevel> g_max_level{LogLevel::Off};
}

LogLevel max_log_level() { return g_max_level.load(std::memory_order_relaxed); }
void set_max_log_level(LogLevel level) { g_max_level.store(level, std::memory_order_relaxed); }

void log_record(LogLevel level, std::string_view target, std::string_view message) {
  // Until the logging facility installs its outputs, records go to standard error.
  static constexpr const char* names[] = {"OFF", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
  std::string line = "[" + std::string(target) + "][" + names[static_cast<int>(level)] + "] " + std::string(message) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace tessel::shell
