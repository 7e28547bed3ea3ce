/*
 * Checks the log facility in several ways. It covers the program's default settings, and that
 * start_log_facility creates the log folder and file under the state directory. It checks that a
 * file over the size limit is deleted at start while a smaller one is appended to. At level Off,
 * nothing is written, even through spdlog directly. Records must be byte-exact lines in UTC, both
 * on stdout and in the file, and start must report an unusable folder or file. CapturedStdout
 * redirects descriptor 1 to a file so the printed bytes can be compared.
 */
#include "shell/facilities/log_facility.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "scoped_env.h"
#include "temp_home.h"

namespace tessel::shell {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::ScopedEnv;
using test::TempHome;
using test::write_file;

// Everything written to file descriptor 1 while it lives.
class CapturedStdout {
 public:
  // Flushing stdio first sends earlier output to the real stdout. dup keeps the original
  // descriptor, and after dup2 the extra descriptor is closed, so only descriptor 1 refers to the
  // file.
  explicit CapturedStdout(fs::path file) : file_(std::move(file)) {
    std::fflush(stdout);
    saved_ = dup(1);
    int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
  }
  ~CapturedStdout() { restore(); }
  // The descriptor is restored before the file is read, so every byte buffered for stdout has been
  // flushed into it.
  std::string finish() {
    restore();
    return read_file(file_);
  }

 private:
  void restore() {
    // Setting saved_ to -1 makes restore run only once, so the destructor does nothing after
    // finish.
    if (saved_ < 0) return;
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    saved_ = -1;
  }
  fs::path file_;
  int saved_ = -1;
};

// A fresh account in a TempHome, with the program's settings.
class LogFacility : public ::testing::Test {
 protected:
  ~LogFacility() override {
    // Leave later tests a silent process.
    set_max_log_level(LogLevel::Off);
    // Replaces the default logger that start_log_facility may have installed.
    spdlog::set_default_logger(std::make_shared<RecordLogger>("tessel"));
  }

  // The folder is the state directory under the temporary home, followed by the identifier and
  // "logs".
  fs::path log_folder() const { return dir_ / "home/.local/state/com.tessel.dev/logs"; }
  fs::path log_file() const { return log_folder() / "tessel.log"; }
  LogSettings settings(LogLevel level = LogLevel::Off) const {
    LogSettings s = app_log_settings("com.tessel.dev", "tessel");
    s.level = level;
    return s;
  }

  TempHome dir_;
};

TEST_F(LogFacility, TheProgramsSettings) {
  LogSettings s = app_log_settings("com.tessel.dev", "tessel");
  EXPECT_EQ(s.level, LogLevel::Off);
  ASSERT_EQ(s.targets.size(), 2u);
  EXPECT_EQ(s.targets[0].kind, LogTarget::Kind::Stdout);
  EXPECT_EQ(s.targets[1].kind, LogTarget::Kind::LogDir);
  EXPECT_EQ(s.targets[1].file_name, "tessel");
  EXPECT_EQ(s.max_file_size, 40000u);
  EXPECT_EQ(s.oversized_file, OversizedLogFile::KeepOne);
  EXPECT_EQ(s.time_zone, LogTimeZone::Utc);
  EXPECT_TRUE(s.install_as_process_logger);
}

TEST_F(LogFacility, FirstStartCreatesTheFolderAndAnEmptyFile) {
  ASSERT_FALSE(fs::exists(dir_ / "home"));
  auto started = start_log_facility(settings());
  ASSERT_TRUE(started.ok()) << started.error();
  EXPECT_TRUE(fs::is_directory(log_folder()));
  ASSERT_TRUE(fs::is_regular_file(log_file()));
  EXPECT_EQ(fs::file_size(log_file()), 0u);
}

TEST_F(LogFacility, AnOversizedFileIsDeletedAtStart) {
  struct Case {
    std::size_t size;
    std::size_t after;
  };
  // These sizes test the 40000-byte limit from the settings: a file of exactly 40000 bytes is
  // kept, and 40001 bytes or more is deleted.
  const Case cases[] = {{0, 0}, {10, 10}, {39999, 39999}, {40000, 40000}, {40001, 0}, {100000, 0}};
  // Captures stdout so the Info records sent to the Stdout target stay out of the test's output.
  CapturedStdout out(dir_ / "stdout");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string old(c.size, 'o');
    write_file(log_file(), old);
    auto started = start_log_facility(settings(LogLevel::Info));
    ASSERT_TRUE(started.ok()) << started.error();
    EXPECT_EQ(read_file(log_file()), old.substr(0, c.after));
    // A kept file is appended to, not cut.
    log_info("tessel", "x");
    // Only the length of the sample line is used. The timestamp has a fixed width, so any date
    // gives the same count.
    EXPECT_EQ(read_file(log_file()).size(), c.after + std::string("[2025-06-13][08:15:02][tessel][INFO] x\n").size());
  }
}

TEST_F(LogFacility, WithTheLevelOffNothingIsWritten) {
  write_file(log_file(), "kept\n");
  CapturedStdout out(dir_ / "stdout");
  ASSERT_TRUE(start_log_facility(settings()).ok());
  EXPECT_EQ(max_log_level(), LogLevel::Off);
  log_error("tessel", "Failed to insert clipboard content: boom");
  log_info("tessel", "Starting clipboard monitoring");
  log_debug("sqlx::query", "SELECT 1");
  log_record(LogLevel::Error, "tessel", "bypassing the level test");
  // The silence must also cover direct calls to spdlog's functions and its default logger.
  spdlog::error("a platform component");
  spdlog::default_logger()->critical("another");
  EXPECT_EQ(out.finish(), "");
  EXPECT_EQ(read_file(log_file()), "kept\n");
}

// The record line for each second in [from, to], as it must read in UTC.
std::set<std::string> lines_between(std::chrono::system_clock::time_point from,
                                    std::chrono::system_clock::time_point to, const std::string& rest) {
  // Every second from from to to is accepted, so a record stamped in the next second after from
  // still matches.
  std::set<std::string> lines;
  for (std::time_t t = std::chrono::system_clock::to_time_t(from);
       t <= std::chrono::system_clock::to_time_t(to); ++t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "[%Y-%m-%d][%H:%M:%S]", &utc);
    lines.insert(stamp + rest);
  }
  return lines;
}

TEST_F(LogFacility, WithALevelOnRecordsAreByteExactInUtc) {
  // A POSIX TZ of "XYZ-5:45" puts local time 5 hours 45 minutes ahead of UTC. Local stamps would
  // therefore differ in both hours and minutes.
  ScopedEnv tz("TZ", "XYZ-5:45");  // local time far from UTC
  tzset();
  CapturedStdout out(dir_ / "stdout");
  ASSERT_TRUE(start_log_facility(settings(LogLevel::Debug)).ok());
  EXPECT_EQ(max_log_level(), LogLevel::Debug);
  const auto from = std::chrono::system_clock::now();
  log_info("tessel", "Starting clipboard monitoring");
  log_error("tessel", "Failed to insert clipboard content: boom");
  log_record(LogLevel::Warn, "other", "w");
  log_debug("tessel", "d");
  // Trace is finer than Debug, so this record is dropped. The four expected lines below must be
  // the only ones.
  log_record(LogLevel::Trace, "tessel", "above the level");
  const auto to = std::chrono::system_clock::now();
  const std::string printed = out.finish();
  const std::string written = read_file(log_file());
  tzset();

  const std::string rests[] = {"[tessel][INFO] Starting clipboard monitoring\n",
                               "[tessel][ERROR] Failed to insert clipboard content: boom\n",
                               "[other][WARN] w\n", "[tessel][DEBUG] d\n"};
  // Both the printed output and the file must hold exactly these four lines, in order, with
  // nothing after them.
  for (const std::string* text : {&printed, &written}) {
    std::size_t at = 0;
    for (const std::string& rest : rests) {
      const std::size_t end = text->find('\n', at);
      ASSERT_NE(end, std::string::npos) << *text;
      const std::string line = text->substr(at, end + 1 - at);
      EXPECT_TRUE(lines_between(from, to, rest).count(line)) << line;
      at = end + 1;
    }
    EXPECT_EQ(at, text->size()) << *text;
  }
}

TEST(RecordFormatter, WritesTheRecordLine) {
  using namespace std::chrono;
  const auto when = sys_days{year{2025} / 6 / 13} + hours{8} + minutes{15} + seconds{2} + milliseconds{999};
  struct Case {
    spdlog::level::level_enum level;
    const char* name;
  };
  // Critical is written as ERROR, like err. The 999 milliseconds are dropped, not rounded, so the
  // stamp reads 08:15:02.
  const Case cases[] = {{spdlog::level::critical, "ERROR"}, {spdlog::level::err, "ERROR"},
                        {spdlog::level::warn, "WARN"},      {spdlog::level::info, "INFO"},
                        {spdlog::level::debug, "DEBUG"},    {spdlog::level::trace, "TRACE"}};
  auto formatter = make_record_formatter();
  for (const Case& c : cases) {
    spdlog::details::log_msg msg(time_point_cast<system_clock::duration>(when), spdlog::source_loc{},
                                 "tessel", c.level, "Starting clipboard monitoring");
    spdlog::memory_buf_t out;
    formatter->format(msg, out);
    EXPECT_EQ(std::string(out.data(), out.size()),
              std::string("[2025-06-13][08:15:02][tessel][") + c.name + "] Starting clipboard monitoring\n");
  }
}

TEST_F(LogFacility, StartFailsWhenTheFolderOrFileIsUnusable) {
  struct Case {
    const char* name;
    void (*arrange)(const fs::path& state);
    const char* message;
  };
  // A file in place of a folder stops the folders from being created, and a folder in place of
  // tessel.log stops the file from being opened.
  const Case cases[] = {
      {"logs is a file", [](const fs::path& state) { write_file(state / "com.tessel.dev/logs", "x"); },
       "Failed to create the log directory"},
      {"identifier folder is a file", [](const fs::path& state) { write_file(state / "com.tessel.dev", "x"); },
       "Failed to create the log directory"},
      {"log file is a folder",
       [](const fs::path& state) { fs::create_directories(state / "com.tessel.dev/logs/tessel.log/inner"); },
       "Failed to open the log file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome dir;
    c.arrange(dir / "home/.local/state");
    auto started = start_log_facility(settings());
    ASSERT_FALSE(started.ok());
    // rfind(message, 0) == 0 means the error text begins with the expected message, followed by
    // whatever detail comes after it.
    EXPECT_EQ(started.error().rfind(c.message, 0), 0u) << started.error();
  }
  // With neither HOME nor XDG_STATE_HOME set, there is no base from which to resolve the log
  // folder.
  ScopedEnv no_home("HOME", nullptr);
  ScopedEnv no_state("XDG_STATE_HOME", nullptr);
  auto started = start_log_facility(settings());
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(), "Failed to resolve the log directory: unknown path");
}

}  // namespace
}  // namespace tessel::shell
