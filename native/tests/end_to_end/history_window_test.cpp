// One run of the real program as a user meets it: texts copied elsewhere show up as cards, a card
// copies its text back, a card is deleted from tessel.db, a negative limit is refused in the page and
// a new limit reaches settings.json.
// The window sits at the top left of a display without a window manager, so the page's controls
// are at fixed points of the 800 x 600 view. Screenshots go to artifacts/end-to-end-screenshots/.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>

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

// How long a step waits for the page to answer an input, or to show what the next step needs.
constexpr auto kPageAnswer = 20s;

// What the light page shows once it has settled: a point and its colour. The steps below act only
// on a page that shows what they need; a click that lands while the page is still loading, or while
// the dialog fades in or out, would be lost.
struct Mark {
  Point at;
  std::uint32_t rgb;
};
constexpr Mark kFirstCardReady{{431, 393}, 0xE7000B};   // beside the trash icon of the first card
constexpr Mark kSecondCardReady{{695, 393}, 0xE7000B};  // and of the second
constexpr Mark kDialogOpen{{560, 346}, 0xE91923};       // the dialog's Delete, fully faded in
constexpr Mark kSidebarDimmed{{20, 580}, 0x7D7D7D};     // under the dialog's overlay
constexpr Mark kSidebarClear{{20, 580}, 0xFAFAFA};
constexpr Mark kSettingsDivider{{400, 293}, 0xE5E5E5};  // the settings card, once the limit arrived
constexpr Mark kSaveBorder{{703, 326}, 0xE5E5E5};
constexpr Mark kLimitRefused{{500, 225}, 0xE7000B};  // the limit field's border, marked invalid

bool shows(X11Client& client, XWindowId window, std::initializer_list<Mark> marks) {
  for (const Mark& mark : marks) {
    const auto rgb = client.pixel(window, mark.at.x, mark.at.y);
    if (!rgb) return false;
    for (int shift : {0, 8, 16}) {
      const int got = static_cast<int>((*rgb >> shift) & 0xFF);
      const int want = static_cast<int>((mark.rgb >> shift) & 0xFF);
      if (std::abs(got - want) > 6) return false;
    }
  }
  return true;
}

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

  // Times are kept to the second: each entry is dated a minute back once the next is copied,
  // so that the newest comes first.
  const auto date_back = [&] {
    db.exec("UPDATE clipboard SET created_at = datetime(created_at, '-1 minute'), "
            "updated_at = datetime(updated_at, '-1 minute')");
  };
  std::int64_t entries = 1;
  for (const char* text : {"beta, copied while running", "gamma, copied while running"}) {
    date_back();
    put_on_x_clipboard(display, text);
    ++entries;
    ASSERT_TRUE(eventually([&] { return count() == entries; }, 10s));
  }

  auto settled = [&](std::initializer_list<Mark> marks) {
    return eventually([&] { return shows(client, *window, marks); }, kPageAnswer, 50ms);
  };
  ASSERT_TRUE(settled({kFirstCardReady})) << "the history view did not show";

  // After a refresh, Copy on the second card (beta) puts its text on the X clipboard.
  click_at(display, kRefresh.x, kRefresh.y);
  ASSERT_TRUE(settled({kSecondCardReady})) << "the refresh did not show the second card";
  click_at(display, kSecondCardCopy.x, kSecondCardCopy.y);
  EXPECT_TRUE(eventually([&] { return x_clipboard_text(display) == "beta, copied while running"; }, kPageAnswer))
      << x_clipboard_text(display);
  save_screenshot(display, kScreenshots / "history.png", 800, 600);

  // At once Delete on the first card (gamma), confirmed in the dialog, removes its row.
  const std::int64_t gamma = db.scalar("SELECT id FROM clipboard WHERE content = 'gamma, copied while running'");
  click_at(display, kFirstCardDelete.x, kFirstCardDelete.y);
  ASSERT_TRUE(settled({kDialogOpen, kSidebarDimmed})) << "the confirmation dialog did not open";
  save_screenshot(display, kScreenshots / "delete-dialog.png", 800, 600);
  click_at(display, kDialogDelete.x, kDialogDelete.y);
  EXPECT_TRUE(eventually(
      [&] { return db.scalar("SELECT count(*) FROM clipboard WHERE id = " + std::to_string(gamma)) == 0; },
      kPageAnswer));
  EXPECT_EQ(count(), 2);
  ASSERT_TRUE(settled({kSidebarClear})) << "the dialog did not close";

  // A saved limit reaches settings.json and the trigger.
  click_at(display, kSettings.x, kSettings.y);
  ASSERT_TRUE(settled({kSettingsDivider, kSaveBorder})) << "the settings view did not show";
  // The field's text, once selected, is on the PRIMARY selection: when that holds what the field
  // should, the page has handled every click and key before the one that selected it.
  const auto selects = [&](const std::string& text) {
    return eventually([&] { return x_clipboard_text(display, XSelection::Primary) == text; }, kPageAnswer);
  };
  const auto select_the_limit = [&] {
    put_on_x_clipboard(display, "nothing selected", XSelection::Primary);
    click_at(display, kLimitInput.x, kLimitInput.y, 3);
  };
  // A negative typed key by key is refused in the page: nothing reaches settings.json or the trigger.
  const std::string stored = read_file(settings);
  select_the_limit();
  ASSERT_TRUE(selects("100")) << "the limit field was not selected";
  press_keys(display, "minus");
  type_text(display, "5");
  press_keys(display, "ctrl+a");
  ASSERT_TRUE(selects("-5")) << "the typed keys did not reach the field";
  click_at(display, kSave.x, kSave.y);
  ASSERT_TRUE(settled({kLimitRefused})) << "the limit field was not marked invalid";
  save_screenshot(display, kScreenshots / "settings-refused.png", 800, 600);
  EXPECT_EQ(read_file(settings), stored);
  EXPECT_NE(db.text("SELECT sql FROM sqlite_master WHERE name = 'cleanup_old_clipboard'").find("> 100;"),
            std::string::npos);

  select_the_limit();
  ASSERT_TRUE(selects("-5")) << "the limit field was not selected";
  type_text(display, "250");
  press_keys(display, "ctrl+a");
  ASSERT_TRUE(selects("250")) << "the typed keys did not reach the field";
  click_at(display, kSave.x, kSave.y);
  EXPECT_TRUE(eventually([&] { return read_file(settings).find("\"value\": 250") != std::string::npos; }, kPageAnswer))
      << read_file(settings);
  EXPECT_NE(db.text("SELECT sql FROM sqlite_master WHERE name = 'cleanup_old_clipboard'").find("> 250;"),
            std::string::npos);
  save_screenshot(display, kScreenshots / "settings-saved.png", 800, 600);

  client.request_close(*window);
  EXPECT_EQ(program.wait(30s), std::optional<int>(0)) << read_file(dir / "output.txt");
}

}  // namespace
}  // namespace tessel::test
