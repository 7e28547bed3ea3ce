// The logging facility: standard output and a log file under one record format, installed as
// the process's logger at start-up.
#pragma once

#include <spdlog/formatter.h>
#include <spdlog/logger.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/facilities/log.h"

namespace tessel::shell {

struct LogTarget {
  enum class Kind {
    Stdout,  // one record per line on standard output
    LogDir,  // <local app data>/<identifier>/logs/<file_name>.log
  };
  Kind kind;
  std::string file_name;  // LogDir only, without the ".log" extension
};

// What to do with a log file over the size limit.
// Kept for the settings' shape: the one way there is.
enum class OversizedLogFile {
  KeepOne,  // delete it and start a new one; no older file survives
};

// Kept for the settings' shape: the one zone there is.
enum class LogTimeZone { Utc };

struct LogSettings {
  LogLevel level = LogLevel::Off;  // the level filter; no per-target levels or filters
  std::vector<LogTarget> targets;  // in the order they are set up
  std::uint64_t max_file_size = 40000;
  OversizedLogFile oversized_file = OversizedLogFile::KeepOne;
  LogTimeZone time_zone = LogTimeZone::Utc;
  bool install_as_process_logger = true;
  std::string app_identifier;  // names the folder that holds logs/
};

// The program's settings: level filter off, standard output, then the file named after the package.
LogSettings app_log_settings(std::string_view app_identifier, std::string_view package_name);

// Sets up the targets in order (creates the log folder, deletes an oversized file, opens the file
// for appending) and installs the logger. Fails when the folder cannot be created or the file
// cannot be deleted or opened. With the level filter off the installed logger drops every record,
// the process's maximum level is set to off and the outputs are closed again.
Status<> start_log_facility(const LogSettings& settings);

// The record format: "[YYYY-MM-DD][HH:MM:SS][target][LEVEL] message\n", time in UTC.
std::unique_ptr<spdlog::formatter> make_record_formatter();

// A logger whose records carry their own target.
class RecordLogger : public spdlog::logger {
 public:
  using spdlog::logger::logger;
  void write(LogLevel level, std::string_view target, std::string_view message);
};

// The logger start_log_facility installed, null before.
std::shared_ptr<RecordLogger> installed_logger();

}  // namespace tessel::shell
