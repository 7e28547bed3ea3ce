/*
 * Drives the real program for window tests. A `LivePage` builds the app in a child on the test's X
 * display, `X11Client` and `click_at` act on its window, and page scripts locate the controls.
 * Each failure carries the child's output file, so the report shows what the program printed.
 */
#include "program_window.h"

#include "config/app_identifier.h"
#include "main/run_app.h"
#include "program_environment.h"
#include "shell/app/application.h"
#include "x11_client.h"
#include "x_input.h"

namespace tessel::test {

ProgramWindow::ProgramWindow(const TempDir& dir, const Xvfb& x)
    : display_(x.display()),
      output_(dir / "output.txt"),
      page_(
          [] {
            // The build runs in the child, so this preparation happens in the program's process,
            // not in the test's.
            shell::prepare_web_processes(config::kAppIdentifier);
            return app::build_app();
          },
          program_environment(dir, x), output_) {}

::testing::AssertionResult ProgramWindow::viewable(std::chrono::milliseconds timeout) {
  // Waits on the X server for a top-level window titled "tessel".
  if (X11Client(display_).wait_for_window("tessel", timeout)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no window: " << output();
}

::testing::AssertionResult ProgramWindow::click(const std::string& find, std::chrono::milliseconds timeout) {
  const auto at = page_.control(find, timeout);
  if (!at) return ::testing::AssertionFailure() << "did not show: " << page_.last_error();
  // `control` has already waited until nothing in the page moved, so the click lands where the
  // control was measured.
  click_at(display_, at->x, at->y);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramWindow::closes(std::chrono::milliseconds timeout) {
  X11Client client(display_);
  const auto window = client.wait_for_window("tessel", timeout);
  if (!window) return ::testing::AssertionFailure() << "no window to close: " << output();
  client.request_close(*window);
  // Only exit code 0 succeeds. Nothing back means the program still ran when the time was up.
  const auto code = page_.process().wait(timeout);
  if (code == std::optional<int>(0)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << (code ? "ended with " + std::to_string(*code) : std::string("still runs"))
                                       << ": " << output();
}

// The data folder under the TempDir's home, at `.local/share/<app identifier>`.
std::filesystem::path program_data(const TempDir& dir) { return dir / "home/.local/share" / config::kAppIdentifier; }

std::string card_button(const std::string& action, const std::string& named_text) {
  // Example: `card_button("Copy", "hello")` finds a card button whose text or label is Copy
  // "hello".
  return element_named("[data-slot=clipboard-item] button", action + " \"" + named_text + "\"");
}

std::string toast(const std::string& title) { return element_named("[data-sonner-toast] [data-title]", title); }

}  // namespace tessel::test
