// A card's Copy in the real window, checked on the X clipboard with xclip: a 10 MiB text comes
// back byte for byte, and a text with a NUL byte, which the web engine hands on only up to the
// NUL, is not recorded again as a new entry while the same text copied elsewhere is.
// The test finds the card's Copy by its name and waits for what the page says.
// xclip reads are bounded: it waits for an owner's pieces without end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "db_file.h"
#include "eventually.h"
#include "live_page.h"
#include "program_window.h"
#include "temp_dir.h"
#include "x_clipboard.h"
#include "x_input.h"
#include "xvfb.h"

namespace tessel::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kPageAnswer = 60s;  // a 10 MiB card takes the page a while to lay out

const std::string kRefresh = element_named("button", "Refresh");

const fs::path kScreenshots = fs::path(TESSEL_SOURCE_DIR) / "artifacts/end-to-end-screenshots";

// The watcher thread's voluntary context switches: every pass waits on the X server and sleeps.
long watcher_switches(pid_t pid) {
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (!std::getline(comm, name) || name != "clipboard-watch") continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    }
  }
  return -1;
}

class CardCopy : public ::testing::Test {
 protected:
  // Starts the program with `text` on the clipboard, waits until it is recorded and then, after a
  // refresh (the page's first fetch may have come before), until its card shows: its Copy is
  // named by `named`, the card's text as the page names it.
  void start_with(const std::string& text, const std::string& named) {
    put_on_x_clipboard(x_.display(), text);
    window_ = std::make_unique<ProgramWindow>(dir_, x_);
    ASSERT_TRUE(window_->viewable(60s));
    // The start writes settings.json once the database holds its tables.
    const fs::path db_path = program_data(dir_) / "tessel.db";
    ASSERT_TRUE(eventually([&] { return fs::exists(program_data(dir_) / "settings.json"); }, 30s));
    db_ = std::make_unique<DbFile>(db_path);
    ASSERT_TRUE(eventually([&] { return count() == 1; }, 30s));
    ASSERT_TRUE(window_->click(kRefresh, kPageAnswer)) << "Refresh\n" << window_->output();
    copy_ = card_button("Copy", named);
    ASSERT_TRUE(window_->page().control(copy_, kPageAnswer))
        << "the card did not show: " << window_->page().last_error() << "\n" << window_->output();
  }

  // Copy on the card, then the page's word that the text is on the clipboard.
  void press_copy() {
    ASSERT_TRUE(window_->click(copy_, kPageAnswer)) << "the card's Copy\n" << window_->output();
    ASSERT_TRUE(window_->page().shows(toast("Copied to clipboard!"), kPageAnswer))
        << "no word of the copy: " << window_->page().last_error();
  }

  std::int64_t count() { return db_->scalar("SELECT count(*) FROM clipboard"); }

  Xvfb x_;
  TempDir dir_;
  std::unique_ptr<ProgramWindow> window_;
  std::unique_ptr<DbFile> db_;
  std::string copy_;  // the card's Copy
};

TEST_F(CardCopy, PutsA10MiBTextBackWhole) {
  const std::string pattern = "tessel line of text \xC3\xA9\xE2\x82\xAC\n";
  std::string text;
  while (text.size() + pattern.size() <= 10u << 20) text += pattern;
  text.append((10u << 20) - text.size(), 'x');
  ASSERT_NO_FATAL_FAILURE(start_with(text, "tessel line of text \xC3\xA9\xE2\x82\xAC tessel line of te\xE2\x80\xA6"));
  // The clipboard holds the text xclip put there; after Copy the window owns it, with the same bytes.
  put_on_x_clipboard(x_.display(), "something else");
  ASSERT_TRUE(eventually([&] { return count() == 2; }, 30s));
  ASSERT_NO_FATAL_FAILURE(press_copy());
  std::optional<std::string> copied;
  EXPECT_TRUE(eventually(
      [&] {
        copied = x_clipboard_text_within(x_.display(), 20s);
        return copied && copied->size() == text.size();
      },
      kPageAnswer, 500ms))
      << (copied ? std::to_string(copied->size()) + " bytes" : "xclip got no answer");
  EXPECT_TRUE(copied && *copied == text);
  save_screenshot(x_.display(), kScreenshots / "card-copy-10-mib.png", 800, 600);
  EXPECT_TRUE(window_->closes(30s));
}

TEST_F(CardCopy, ATextCutAtItsNulByteIsNotRecordedAgain) {
  const std::string text("before\0after", 12);
  ASSERT_NO_FATAL_FAILURE(start_with(text, text));
  ASSERT_NO_FATAL_FAILURE(press_copy());
  // The web engine hands the text on up to its NUL byte.
  ASSERT_TRUE(eventually([&] { return x_clipboard_text_within(x_.display(), 20s) == "before"; }, kPageAnswer, 200ms))
      << x_clipboard_text(x_.display());
  // Passes of the watcher over the page's cut copy record nothing.
  const pid_t pid = window_->page().process().pid();
  const long switches = watcher_switches(pid);
  ASSERT_GE(switches, 0);
  ASSERT_TRUE(eventually([&] { return watcher_switches(pid) >= switches + 12; }, 30s));
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(db_->scalar("SELECT length(CAST(content AS BLOB)) FROM clipboard"), 12);
  // The same text copied in another program is a new entry.
  put_on_x_clipboard(x_.display(), "before");
  EXPECT_TRUE(eventually([&] { return db_->scalar("SELECT count(*) FROM clipboard WHERE content = 'before'") == 1; },
                         30s));
  EXPECT_EQ(count(), 2);
  EXPECT_TRUE(window_->closes(30s));
}

}  // namespace
}  // namespace tessel::test
