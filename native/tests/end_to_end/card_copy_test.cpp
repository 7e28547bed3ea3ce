// A card's Copy in the real window, checked on the X clipboard with xclip: a 10 MiB text comes
// back byte for byte, and a text with a NUL byte, which the web engine hands on only up to the
// NUL, is not recorded again as a new entry while the same text copied elsewhere is.
// The window holds one entry, so its card is the first, at the top left of the history view.
// xclip reads are bounded: it waits for an owner's pieces without end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "child_process.h"
#include "db_file.h"
#include "eventually.h"
#include "program_environment.h"
#include "temp_dir.h"
#include "x11_client.h"
#include "x_clipboard.h"
#include "x_input.h"
#include "xvfb.h"

namespace tessel::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kPageAnswer = 60s;  // a 10 MiB card takes the page a while to lay out
constexpr int kFirstCardCopy[] = {489, 393};  // for a text of one line
constexpr int kFirstCardText[] = {320, 328};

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
  // Starts the program with `text` on the clipboard, once to record it and again, so that the
  // page's first fetch finds it; then waits until its card shows: a triple click on the card's
  // text puts that text (as the page shows it) on the PRIMARY selection.
  void start_with(const std::string& text, const std::string& shown_start) {
    put_on_x_clipboard(x_.display(), text);
    start();
    const fs::path db_path = dir_ / "home/.local/share/com.tessel.dev/tessel.db";
    ASSERT_TRUE(eventually([&] { return fs::exists(db_path); }, 30s));
    db_ = std::make_unique<DbFile>(db_path);
    ASSERT_TRUE(eventually([&] { return count() == 1; }, 30s));
    close();
    start();
    ASSERT_TRUE(eventually(
        [&] {
          click_at(x_.display(), kFirstCardText[0], kFirstCardText[1], 3);
          auto shown = x_clipboard_text_within(x_.display(), 20s, XSelection::Primary);
          return shown && shown->rfind(shown_start, 0) == 0;
        },
        kPageAnswer, 1s))
        << "the card did not show";
  }

  void start() {
    program_ = std::make_unique<ChildProcess>(std::vector<std::string>{TESSEL_BINARY},
                                              program_environment(dir_, x_), dir_ / "output.txt");
    X11Client client(x_.display());
    ASSERT_TRUE(client.wait_for_window("tessel", 60s)) << read_file(dir_ / "output.txt");
  }

  // Copy on the first card, at its foot's right end: below the card's text of `lines` lines
  // (at most three are shown), 20 pixels each.
  void press_copy(int lines) {
    click_at(x_.display(), kFirstCardCopy[0], kFirstCardCopy[1] + 20 * (lines - 1));
  }

  std::int64_t count() { return db_->scalar("SELECT count(*) FROM clipboard"); }

  void close() {
    X11Client client(x_.display());
    auto window = client.wait_for_window("tessel", 10s);
    ASSERT_TRUE(window);
    client.request_close(*window);
    EXPECT_EQ(program_->wait(30s), std::optional<int>(0)) << read_file(dir_ / "output.txt");
  }

  Xvfb x_;
  TempDir dir_;
  std::unique_ptr<ChildProcess> program_;
  std::unique_ptr<DbFile> db_;
};

TEST_F(CardCopy, PutsA10MiBTextBackWhole) {
  const std::string pattern = "tessel line of text \xC3\xA9\xE2\x82\xAC\n";
  std::string text;
  while (text.size() + pattern.size() <= 10u << 20) text += pattern;
  text.append((10u << 20) - text.size(), 'x');
  start_with(text, "tessel line of text");
  // The clipboard holds the text xclip put there; after Copy the window owns it, with the same bytes.
  put_on_x_clipboard(x_.display(), "something else");
  ASSERT_TRUE(eventually([&] { return count() == 2; }, 30s));
  press_copy(3);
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
  close();
}

TEST_F(CardCopy, ATextCutAtItsNulByteIsNotRecordedAgain) {
  const std::string text("before\0after", 12);
  start_with(text, "before");
  press_copy(1);
  // The web engine hands the text on up to its NUL byte.
  ASSERT_TRUE(eventually([&] { return x_clipboard_text_within(x_.display(), 20s) == "before"; }, kPageAnswer, 200ms))
      << x_clipboard_text(x_.display());
  // Passes of the watcher over the page's cut copy record nothing.
  const long switches = watcher_switches(program_->pid());
  ASSERT_GE(switches, 0);
  ASSERT_TRUE(eventually([&] { return watcher_switches(program_->pid()) >= switches + 12; }, 30s));
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(db_->scalar("SELECT length(CAST(content AS BLOB)) FROM clipboard"), 12);
  // The same text copied in another program is a new entry.
  put_on_x_clipboard(x_.display(), "before");
  EXPECT_TRUE(eventually([&] { return db_->scalar("SELECT count(*) FROM clipboard WHERE content = 'before'") == 1; },
                         30s));
  EXPECT_EQ(count(), 2);
  close();
}

}  // namespace
}  // namespace tessel::test
