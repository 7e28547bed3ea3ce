// One run of the real program as a user meets it: texts copied elsewhere show up as cards, a card
// copies its text back, a card is deleted from tessel.db, and a new limit reaches settings.json.
// The window sits at the top left of a display without a window manager, so the page's controls
// are at fixed points of the 800 x 600 view. Screenshots go to artifacts/end-to-end-screenshots/.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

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

// Points of the page's controls in the window.
struct Point {
  int x, y;
};
constexpr Point kRefresh{439, 202};
constexpr Point kFirstCardDelete{445, 393};  // newest entry, left column
constexpr Point kSecondCardCopy{753, 393};   // next entry, right column
constexpr Point kDialogDelete{591, 346};
constexpr Point kSettings{68, 108};
constexpr Point kLimitInput{500, 243};
constexpr Point kSave{734, 326};

const fs::path kScreenshots = fs::path(TESSEL_SOURCE_DIR) / "artifacts/end-to-end-screenshots";

TEST(HistoryWindow, ShowsCopiesDeletesAndSavesTheLimitThroughThePage) {
  Xvfb x;
  TempDir dir;
  const std::string& display = x.display();
  const fs::path data = dir / "home/.local/share/com.tessel.dev";
  const fs::path settings = data / "settings.json";

  put_on_x_clipboard(display, "alpha, copied before start");
  ChildProcess program({TESSEL_BINARY}, program_environment(dir, x), dir / "output.txt");
  X11Client client(display);
  auto window = client.wait_for_window("tessel", 60s);
  ASSERT_TRUE(window) << read_file(dir / "output.txt");
  ASSERT_TRUE(eventually([&] { return fs::exists(data / "tessel.db") && fs::exists(settings); }, 30s));
  DbFile db(data / "tessel.db");
  auto count = [&] { return db.scalar("SELECT count(*) FROM clipboard"); };
  ASSERT_TRUE(eventually([&] { return count() == 1; }, 10s));

  // Created a second apart, so that the newest comes first.
  for (const char* text : {"beta, copied while running", "gamma, copied while running"}) {
    std::this_thread::sleep_for(1100ms);
    put_on_x_clipboard(display, text);
  }
  ASSERT_TRUE(eventually([&] { return count() == 3; }, 10s));

  // Each step is tried again when its effect does not show, as a user would on a busy machine.
  auto step = [](auto act, auto done, std::chrono::milliseconds wait) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      act();
      if (eventually(done, wait)) return true;
    }
    return false;
  };

  // After a refresh, Copy on the second card (beta) puts its text on the X clipboard.
  EXPECT_TRUE(step(
      [&] {
        click_at(display, kRefresh.x, kRefresh.y);
        std::this_thread::sleep_for(1s);
        click_at(display, kSecondCardCopy.x, kSecondCardCopy.y);
      },
      [&] { return x_clipboard_text(display) == "beta, copied while running"; }, 3s))
      << x_clipboard_text(display);
  save_screenshot(display, kScreenshots / "history.png", 800, 600);

  // Delete on the first card (gamma), confirmed in the dialog, removes its row.
  const std::int64_t gamma = db.scalar("SELECT id FROM clipboard WHERE content = 'gamma, copied while running'");
  EXPECT_TRUE(step(
      [&] {
        click_at(display, kFirstCardDelete.x, kFirstCardDelete.y);
        std::this_thread::sleep_for(700ms);
        save_screenshot(display, kScreenshots / "delete-dialog.png", 800, 600);
        click_at(display, kDialogDelete.x, kDialogDelete.y);
      },
      [&] { return db.scalar("SELECT count(*) FROM clipboard WHERE id = " + std::to_string(gamma)) == 0; }, 5s));
  EXPECT_EQ(count(), 2);

  // A saved limit reaches settings.json and the trigger.
  EXPECT_TRUE(step(
      [&] {
        click_at(display, kSettings.x, kSettings.y);
        std::this_thread::sleep_for(700ms);
        click_at(display, kLimitInput.x, kLimitInput.y);
        press_keys(display, "ctrl+a");
        type_text(display, "250");
        click_at(display, kSave.x, kSave.y);
      },
      [&] { return read_file(settings).find("\"value\": 250") != std::string::npos; }, 5s))
      << read_file(settings);
  EXPECT_NE(db.text("SELECT sql FROM sqlite_master WHERE name = 'cleanup_old_clipboard'").find("> 250;"),
            std::string::npos);
  save_screenshot(display, kScreenshots / "settings-saved.png", 800, 600);

  client.request_close(*window);
  EXPECT_EQ(program.wait(30s), std::optional<int>(0)) << read_file(dir / "output.txt");
}

}  // namespace
}  // namespace tessel::test
