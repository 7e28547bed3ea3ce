/*
 * Starts the program's logger from settings: one output per target, standard output or a file
 * under the local application-data folder, all sharing one line format, then publishes it for
 * log_record in log.cpp. The published logger sits behind a mutex; replacing it and setting the
 * process's maximum level happen together in install. RecordLogger::write sends a record straight
 * to the sinks, with its target as the name printed.
 */
#include "shell/facilities/log_facility.h"

#include <spdlog/common.h>
#include <spdlog/details/os.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <ctime>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <system_error>

#include "platform/known_folders.h"

namespace tessel::shell {
namespace {

namespace fs = std::filesystem;

// Written by install and read by installed_logger; the mutex covers only the pointer swap and
// copy.
std::mutex g_installed_mutex;
std::shared_ptr<RecordLogger> g_installed;

spdlog::level::level_enum spdlog_level(LogLevel level) {
  switch (level) {
    case LogLevel::Off: return spdlog::level::off;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Warn: return spdlog::level::warn;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Trace: return spdlog::level::trace;
  }
  // Reached only for a value outside the enumeration.
  return spdlog::level::off;
}

// Every other level, including off, prints as "ERROR".
const char* level_name(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace: return "TRACE";
    case spdlog::level::debug: return "DEBUG";
    case spdlog::level::info: return "INFO";
    case spdlog::level::warn: return "WARN";
    default: return "ERROR";  // err and critical
  }
}

// Writes "[YYYY-MM-DD][hh:mm:ss][name][LEVEL] message" in UTC; name is the log_msg's logger name,
// which write fills with the record's target.
class RecordFormatter final : public spdlog::formatter {
 public:
  void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(msg.time);
    const std::tm utc = spdlog::details::os::gmtime(seconds);  // gmtime_r or gmtime_s
    fmt::format_to(std::back_inserter(dest), "[{:04}-{:02}-{:02}][{:02}:{:02}:{:02}][{}][{}] {}\n",
                   utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                   utc.tm_sec, msg.logger_name, level_name(msg.level), msg.payload);
  }
  // One instance is made per sink, each with its own copy.
  std::unique_ptr<spdlog::formatter> clone() const override {
    return std::make_unique<RecordFormatter>();
  }
};

// Uses local application data, identifier, "logs" and target name plus ".log", creating folders as
// needed; an existing file above max_file_size is deleted first, and the sink then appends to it
// or to a new file.
Result<spdlog::sink_ptr> open_log_file(const LogSettings& settings, const LogTarget& target) {
  auto base = platform::local_app_data_folder();
  if (!base) return fail("Failed to resolve the log directory: unknown path");
  const fs::path folder = *base / settings.app_identifier / "logs";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return fail("Failed to create the log directory " + folder.string() + ": " + error.message());

  const fs::path file = folder / (target.file_name + ".log");
  // Measured only here: a running program never cuts its file.
  if (fs::is_regular_file(file, error)) {
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) return fail("Failed to measure the log file " + file.string() + ": " + error.message());
    // A file of exactly max_file_size is kept; only a larger one is removed.
    if (size > settings.max_file_size && !fs::remove(file, error)) {
      return fail("Failed to delete the oversized log file " + file.string() + ": " + error.message());
    }
  }
  // The sink's constructor throws spdlog_ex when it cannot open the file, turned here into a
  // failed Result.
  try {
    return spdlog::sink_ptr(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), false));
  } catch (const spdlog::spdlog_ex& opening) {
    return fail("Failed to open the log file " + file.string() + ": " + opening.what());
  }
}

// The level is set last, so a record let through by the new level already finds the new logger
// installed rather than falling back to standard error.
void install(std::shared_ptr<RecordLogger> logger, LogLevel level, bool as_process_logger) {
  {
    std::lock_guard lock(g_installed_mutex);
    g_installed = logger;
  }
  if (as_process_logger) spdlog::set_default_logger(std::move(logger));
  set_max_log_level(level);
}

}  // namespace

// Logging starts off; the two targets are opened only when start_log_facility runs, the file named
// after package_name.
LogSettings app_log_settings(std::string_view app_identifier, std::string_view package_name) {
  LogSettings settings;
  settings.level = LogLevel::Off;
  settings.targets = {{LogTarget::Kind::Stdout, ""}, {LogTarget::Kind::LogDir, std::string(package_name)}};
  settings.app_identifier = std::string(app_identifier);
  return settings;
}

std::unique_ptr<spdlog::formatter> make_record_formatter() { return std::make_unique<RecordFormatter>(); }

// The message passes through unformatted; sink_it_ also applies the logger's flush_on level.
void RecordLogger::write(LogLevel level, std::string_view target, std::string_view message) {
  const auto spd_level = spdlog_level(level);
  if (!should_log(spd_level)) return;
  spdlog::details::log_msg msg(spdlog::source_loc{}, spdlog::string_view_t(target.data(), target.size()),
                               spd_level, spdlog::string_view_t(message.data(), message.size()));
  sink_it_(msg);
}

// A copy of the shared pointer keeps the logger alive for the caller even if install replaces it
// meanwhile.
std::shared_ptr<RecordLogger> installed_logger() {
  std::lock_guard lock(g_installed_mutex);
  return g_installed;
}

// Sinks are opened in target order; the first file that fails aborts the start with nothing
// installed.
Status<> start_log_facility(const LogSettings& settings) {
  std::vector<spdlog::sink_ptr> sinks;
  for (const LogTarget& target : settings.targets) {
    switch (target.kind) {
      case LogTarget::Kind::Stdout:
        sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_mt>());
        break;
      case LogTarget::Kind::LogDir: {
        auto file = open_log_file(settings, target);
        if (!file) return fail(std::move(file).error());
        sinks.push_back(std::move(*file));
        break;
      }
    }
  }

  // Even at off the targets were opened, so the log folder exists and an oversized file is already
  // gone; dropping the sinks here closes them.
  if (settings.level == LogLevel::Off) {
    // Nothing can pass: a logger without outputs, and the outputs closed again.
    sinks.clear();
    auto silent = std::make_shared<RecordLogger>(std::string(kLogTarget));
    silent->set_level(spdlog::level::off);
    install(std::move(silent), LogLevel::Off, settings.install_as_process_logger);
    return ok_unit;
  }

  // Each sink gets its own formatter instance.
  for (auto& sink : sinks) sink->set_formatter(make_record_formatter());
  auto logger = std::make_shared<RecordLogger>(std::string(kLogTarget), sinks.begin(), sinks.end());
  logger->set_level(spdlog_level(settings.level));
  // A trace threshold flushes after every record.
  logger->flush_on(spdlog::level::trace);  // records are rare; keep the file current
  install(std::move(logger), settings.level, settings.install_as_process_logger);
  return ok_unit;
}

}  // namespace tessel::shell
