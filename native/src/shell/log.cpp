#include "shell/log.h"

#include <atomic>

#include "shell/log_facility.h"

namespace tessel::shell {
namespace {
std::atomic<LogLevel> g_max_level{LogLevel::Off};
}

LogLevel max_log_level() { return g_max_level.load(std::memory_order_relaxed); }
void set_max_log_level(LogLevel level) { g_max_level.store(level, std::memory_order_relaxed); }

void log_record(LogLevel level, std::string_view target, std::string_view message) {
  // Before the logging facility starts there is nowhere to write to.
  if (auto logger = installed_logger()) logger->write(level, target, message);
}

}  // namespace tessel::shell
