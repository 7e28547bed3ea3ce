// The clipboard watcher on a scripted clipboard, recording into the real history database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "fake_clipboard.h"
#include "main/clipboard_watcher.h"
#include "shell/facilities/log.h"

namespace tessel::test {
namespace {

using ::testing::HasSubstr;

// Before each pass, every row's updated_at is reset to this value. Any row that differs afterwards
// was therefore inserted or touched by that pass.
constexpr const char* kAged = "2000-01-01 00:00:00";

class WatcherHistory : public CommandTest {
 protected:
  // The watcher reads from the scripted clipboard, records through the real history, and never
  // waits between passes.
  app::ClipboardWatcherDeps deps() {
    return {
        .read_text = [this] { return clipboard_.read(); },
        .record = app::record_in_history(),
        .sleep = [](std::chrono::milliseconds) {},
    };
  }

  // Contents in id order; those touched or added by the latest pass are marked with a star.
  std::vector<std::string> rows() {
    auto found = history().pool().fetch_all("SELECT content, updated_at FROM clipboard ORDER BY id");
    EXPECT_TRUE(found) << found.error().text();
    std::vector<std::string> out;
    if (!found) return out;
    // rows() adds a star to any row whose updated_at is no longer kAged.
    for (const auto& row : *found) out.push_back(*row.get_text(0) + (*row.get_text(1) == kAged ? "" : "*"));
    return out;
  }

  FakeClipboard clipboard_;
  app::LastClipboardText last_;
};

// One pass per step; "-" deletes every row before the next pass.
TEST_F(WatcherHistory, RecordsNewTextsAndTouchesKnownOnes) {
  const auto A = FakeClipboard::text("A");
  const auto B = FakeClipboard::text("B");
  const auto empty = FakeClipboard::text("");
  struct Step {
    platform::ClipboardText read;
    bool clear_first = false;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> rows;
  };
  // "A*" in the first case means the third pass updated A's existing row rather than adding a
  // third one. "*" alone is an empty-text row written in the latest pass.
  const std::vector<Case> cases = {
      {"A, B, A records A, records B, touches A in its row", {{A}, {B}, {A}}, {"A*", "B"}},
      {"A twice records once", {{A}, {A}}, {"A"}},
      {"an image between two A is skipped", {{A}, {FakeClipboard::image()}, {A}}, {"A"}},
      {"the empty text at the start is nothing new", {{empty}, {empty}}, {}},
      {"the empty text after a text is a row", {{A}, {empty}}, {"A", "*"}},
      {"a deleted last text is not recorded by copying it again", {{A}, {A, true}}, {}},
      {"a deleted text comes back as a new row after another text", {{A}, {B, true}, {A}}, {"B", "A*"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM clipboard");
    // Resetting the last seen text to empty makes each case start fresh. This is why an empty read
    // at the start counts as nothing new.
    last_.text = std::make_shared<const std::string>();
    const auto watcher = deps();
    for (const Step& step : c.steps) {
      if (step.clear_first) exec("DELETE FROM clipboard");
      // Ageing every row before each pass lets rows() tell which rows that pass wrote.
      exec("UPDATE clipboard SET updated_at = ?", {std::string(kAged)});
      clipboard_.push(step.read);
      app::watch_clipboard_pass(last_, watcher);
    }
    EXPECT_EQ(rows(), c.rows);
  }
}

TEST_F(WatcherHistory, LogsTheDatabaseErrorOfAFailedRecording) {
  // Renaming the table makes the watcher's insert fail with a database error.
  exec("ALTER TABLE clipboard RENAME TO clipboard_moved");
  const shell::LogLevel level = shell::max_log_level();
  // The log level is set to Error so the failure line is printed, and the previous level is put
  // back afterwards.
  shell::set_max_log_level(shell::LogLevel::Error);
  ::testing::internal::CaptureStderr();
  clipboard_.push(FakeClipboard::text("lost"));
  app::watch_clipboard_pass(last_, deps());
  const std::string written = ::testing::internal::GetCapturedStderr();
  shell::set_max_log_level(level);
  exec("ALTER TABLE clipboard_moved RENAME TO clipboard");
  EXPECT_THAT(written, HasSubstr("Failed to insert clipboard content: error returned from database: (code: 1) "
                                 "no such table: clipboard"));
  // The last seen text is updated even though recording failed, so the same text is not retried on
  // the next pass.
  EXPECT_EQ(*last_.text, "lost");
}

}  // namespace
}  // namespace tessel::test
