// One run of the program as a user meets it: texts copied elsewhere show up as cards, a card
// copies its text back, a card is deleted from tessel.db, a negative limit is refused in the page and
// a new limit reaches settings.json.
// The program's application runs in its real window in a child process; the test finds each control
// by what it says, clicks it with real input where the page shows it, and waits for what the page
// says. Screenshots go to artifacts/end-to-end-screenshots/.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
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

// How long a step waits for the page to answer an input, or to show what the next step needs.
constexpr auto kPageAnswer = 20s;

// The page's controls, by what they say.
const std::string kRefresh = element_named("button", "Refresh");
const std::string kDialog = "document.querySelector('[role=alertdialog]')";
const std::string kDialogDelete = element_named("[role=alertdialog] button", "Delete");
const std::string kSettings = element_named("[data-slot=sidebar-menu-button]", "Settings");
const std::string kLimitField = "document.getElementById('trigger_limit')";
const std::string kSave = element_named("button", "Save");

const fs::path kScreenshots = fs::path(TESSEL_SOURCE_DIR) / "artifacts/end-to-end-screenshots";

TEST(HistoryWindow, ShowsCopiesDeletesAndSavesTheLimitThroughThePage) {
  Xvfb x;
  TempDir dir;
  const std::string& display = x.display();
  const fs::path data = program_data(dir);
  const fs::path settings = data / "settings.json";

  put_on_x_clipboard(display, "alpha, copied before start");
  ProgramWindow window(dir, x);
  ASSERT_TRUE(window.viewable(60s));
  LivePage& page = window.page();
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

  const auto click = [&](const std::string& control) { return window.click(control, kPageAnswer); };
  ASSERT_TRUE(page.control(card_button("Copy", "alpha, copied before start"), kPageAnswer))
      << "the history view did not show: " << page.last_error();

  // After a refresh, Copy on beta's card puts its text on the X clipboard.
  ASSERT_TRUE(click(kRefresh)) << "Refresh";
  ASSERT_TRUE(click(card_button("Copy", "beta, copied while running"))) << "the refreshed card of beta";
  EXPECT_TRUE(eventually([&] { return x_clipboard_text(display) == "beta, copied while running"; }, kPageAnswer))
      << x_clipboard_text(display);
  EXPECT_TRUE(page.shows(toast("Copied to clipboard!"), kPageAnswer));
  save_screenshot(display, kScreenshots / "history.png", 800, 600);

  // Delete on gamma's card, confirmed in the dialog, removes its row and its card.
  const std::int64_t gamma = db.scalar("SELECT id FROM clipboard WHERE content = 'gamma, copied while running'");
  ASSERT_TRUE(click(card_button("Delete", "gamma, copied while running"))) << "gamma's Delete";
  ASSERT_TRUE(page.control(kDialogDelete, kPageAnswer)) << "the confirmation dialog did not open";
  save_screenshot(display, kScreenshots / "delete-dialog.png", 800, 600);
  ASSERT_TRUE(click(kDialogDelete)) << "the dialog's Delete";
  EXPECT_TRUE(eventually(
      [&] { return db.scalar("SELECT count(*) FROM clipboard WHERE id = " + std::to_string(gamma)) == 0; },
      kPageAnswer));
  EXPECT_EQ(count(), 2);
  ASSERT_TRUE(page.shows("!" + kDialog + " && !(" + card_button("Delete", "gamma, copied while running") + ")",
                         kPageAnswer))
      << "the dialog or gamma's card stayed";

  // A saved limit reaches settings.json and the trigger.
  ASSERT_TRUE(click(kSettings)) << "Settings";
  ASSERT_TRUE(page.shows(kLimitField + "?.value === '100'", kPageAnswer)) << "the stored limit did not show";
  const auto field = page.control(kLimitField, kPageAnswer);
  ASSERT_TRUE(field) << page.last_error();
  // The field's text, once selected, is on the PRIMARY selection: when that holds what the field
  // should, the page has handled every click and key before the one that selected it.
  const auto selects = [&](const std::string& text) {
    return eventually([&] { return x_clipboard_text(display, XSelection::Primary) == text; }, kPageAnswer);
  };
  const auto select_the_limit = [&] {
    put_on_x_clipboard(display, "nothing selected", XSelection::Primary);
    click_at(display, field->x, field->y, 3);
  };
  // A negative typed key by key is refused in the page: nothing reaches settings.json or the trigger.
  const std::string stored = read_file(settings);
  select_the_limit();
  ASSERT_TRUE(selects("100")) << "the limit field was not selected";
  press_keys(display, "minus");
  type_text(display, "5");
  press_keys(display, "ctrl+a");
  ASSERT_TRUE(selects("-5")) << "the typed keys did not reach the field";
  ASSERT_TRUE(click(kSave)) << "Save";
  ASSERT_TRUE(page.shows(kLimitField + ".getAttribute('aria-invalid') === 'true'", kPageAnswer))
      << "the limit field was not marked invalid";
  save_screenshot(display, kScreenshots / "settings-refused.png", 800, 600);
  EXPECT_EQ(read_file(settings), stored);
  EXPECT_NE(db.text("SELECT sql FROM sqlite_master WHERE name = 'cleanup_old_clipboard'").find("> 100;"),
            std::string::npos);

  select_the_limit();
  ASSERT_TRUE(selects("-5")) << "the limit field was not selected";
  type_text(display, "250");
  press_keys(display, "ctrl+a");
  ASSERT_TRUE(selects("250")) << "the typed keys did not reach the field";
  ASSERT_TRUE(click(kSave)) << "Save";
  EXPECT_TRUE(eventually([&] { return read_file(settings).find("\"value\": 250") != std::string::npos; }, kPageAnswer))
      << read_file(settings);
  EXPECT_NE(db.text("SELECT sql FROM sqlite_master WHERE name = 'cleanup_old_clipboard'").find("> 250;"),
            std::string::npos);
  EXPECT_TRUE(page.shows("!" + kLimitField + ".hasAttribute('aria-invalid')", kPageAnswer));
  save_screenshot(display, kScreenshots / "settings-saved.png", 800, 600);

  EXPECT_TRUE(window.closes(30s));
}

}  // namespace
}  // namespace tessel::test
