// A program killed with SIGKILL at any moment of its work keeps every insert it committed, a
// sound database file and a whole settings file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "db/clipboard_history.h"
#include "db/db_pool.h"
#include "db/migrator.h"
#include "main/trigger_limit_store.h"
#include "config/app_identifier.h"
#include "shell/facilities/app_data_dir.h"
#include "shell/facilities/settings_store.h"
#include "temp_dir.h"

namespace tessel {
namespace {

using namespace std::chrono_literals;

constexpr const char* kChildEnv = "TESSEL_TEST_CRASH_CHILD";  // the pipe the child reports on
constexpr std::size_t kPadding = 64 * 1024;                   // a settings file of many pages

void report(int fd, const std::string& line) {
  const std::string text = line + "\n";  // one write, well under the pipe's atomic size
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::_Exit(4);
}

// The child: started again by the test with kChildEnv set and only this case selected, records
// texts, switches the limit and saves the settings, reporting each insert once it is committed,
// until it is killed.
TEST(CrashSafety, ChildRecordsUntilKilled) {
  const char* pipe_path = std::getenv(kChildEnv);
  if (!pipe_path) GTEST_SKIP() << "only run as the child of KilledAtAnyMomentLosesNothingCommitted";
  const int out = ::open(pipe_path, O_WRONLY | O_CLOEXEC);
  if (out < 0) std::_Exit(3);
  auto dir = shell::app_data_dir(config::kAppIdentifier);
  if (!dir) std::_Exit(3);
  std::filesystem::create_directories(*dir);
  auto pool = db::Pool::connect({.filename = *dir / "tessel.db"});
  if (!pool || !db::run_migrations(**pool) || !db::db_pool.set(*pool)) std::_Exit(3);
  auto store = app::open_app_settings_store();
  if (!store) std::_Exit(3);
  (*store)->set("padding", std::string(kPadding, 'p'));
  report(out, "settings " + (*store)->path().string());
  const std::string run = std::to_string(getpid());
  for (long i = 0;; ++i) {
    const std::string content = "run " + run + " text " + std::to_string(i);
    if (db::add_clipboard_entry(content, "text")) report(out, "ack " + content);
    // Never below what the test inserts, so the trigger removes nothing.
    if (!app::set_limit_in_trigger_and_store(i % 2 ? 999 : 1000)) std::_Exit(5);
    if (!(*store)->save()) std::_Exit(6);
  }
}

// The child's reports, line by line, from a pipe this side also holds open for writing.
class Reports {
 public:
  explicit Reports(const std::filesystem::path& path) {
    ::mkfifo(path.c_str(), 0600);
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  }
  ~Reports() { ::close(fd_); }
  bool ok() const { return fd_ >= 0; }

  // The next line, waiting for it at most `limit`.
  std::optional<std::string> next(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (auto newline = buffer_.find('\n'); newline != std::string::npos) {
        std::string line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left <= 0ms) return std::nullopt;
      pollfd waiting{fd_, POLLIN, 0};
      if (::poll(&waiting, 1, static_cast<int>(left.count())) > 0) read_available();
    }
  }
  // Every whole line already written (a dead writer writes no more).
  std::vector<std::string> rest() {
    read_available();
    std::vector<std::string> lines;
    while (auto line = next(0ms)) lines.push_back(*line);
    return lines;
  }

 private:
  void read_available() {
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd_, chunk, sizeof chunk)) > 0;) buffer_.append(chunk, static_cast<std::size_t>(n));
  }
  int fd_ = -1;
  std::string buffer_;
};

TEST(CrashSafety, KilledAtAnyMomentLosesNothingCommitted) {
  test::TempDir dir;
  Reports reports(dir / "reports");
  ASSERT_TRUE(reports.ok());
  auto env = dir.xdg_environment();
  env[kChildEnv] = (dir / "reports").string();
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

  std::mt19937 random(20261215);
  std::set<std::string> acknowledged;
  std::filesystem::path settings_file;
  bool settings_seen = false;
  const std::string padding(kPadding, 'p');
  constexpr int kills = 40;
  for (int round = 0; round < kills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    test::ChildProcess child({self, "--gtest_filter=CrashSafety.ChildRecordsUntilKilled"}, env, dir / "child.log");
    auto first = reports.next(30s);
    ASSERT_TRUE(first && first->starts_with("settings ")) << test::read_file(dir / "child.log");
    settings_file = first->substr(9);
    // Killed right after a report, so at some step of the next round of work.
    const int wanted = std::uniform_int_distribution(1, 20)(random);
    for (int seen = 0; seen < wanted; ++seen) {
      auto line = reports.next(30s);
      ASSERT_TRUE(line && line->starts_with("ack ")) << test::read_file(dir / "child.log");
      acknowledged.insert(line->substr(4));
    }
    ASSERT_EQ(::kill(child.pid(), SIGKILL), 0);
    ASSERT_EQ(child.wait(30s), -SIGKILL) << test::read_file(dir / "child.log");
    for (const std::string& line : reports.rest()) {
      if (line.starts_with("ack ")) acknowledged.insert(line.substr(4));
    }

    auto connection = db::Connection::open({.filename = settings_file.parent_path() / "tessel.db"});
    ASSERT_TRUE(connection) << connection.error().text();
    auto integrity = (*connection)->fetch_one("PRAGMA integrity_check");
    ASSERT_TRUE(integrity) << integrity.error().text();
    EXPECT_EQ(*integrity->get_text(0), "ok");
    auto rows = (*connection)->fetch_all("SELECT content FROM clipboard");
    ASSERT_TRUE(rows) << rows.error().text();
    std::set<std::string> present;
    for (const db::Row& row : *rows) present.insert(*row.get_text(0));
    for (const std::string& content : acknowledged) EXPECT_TRUE(present.contains(content)) << content;

    // The old content or the new one, whole: the padding, and a limit the child wrote. Before
    // the first save the old content is no file.
    if (!std::filesystem::exists(settings_file) && !settings_seen) continue;
    settings_seen = true;
    const std::string text = test::read_file(settings_file);
    auto saved = shell::SettingsEntries::parse(text, nullptr, false);
    ASSERT_TRUE(saved.is_object()) << "size " << text.size();
    EXPECT_EQ(saved.value("padding", ""), padding);
    const auto limit = saved["trigger_limit"]["value"];
    EXPECT_TRUE(limit == 999 || limit == 1000) << limit;
    EXPECT_EQ(text, shell::settings_file_text(saved));
  }
  EXPECT_GE(acknowledged.size(), static_cast<std::size_t>(kills));
}

}  // namespace
}  // namespace tessel
