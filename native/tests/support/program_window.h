// The program's application, assembled as the program does it, in its real window on a test's X
// display, its page answering scripts: a test finds the page's controls by what they say, clicks
// them with real input and waits for what the page says.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "live_page.h"
#include "temp_dir.h"
#include "xvfb.h"

namespace tessel::test {

class ProgramWindow {
 public:
  // Starts the application with its folders in `dir`, its output in dir/output.txt.
  ProgramWindow(const TempDir& dir, const Xvfb& x);

  // Whether the window became viewable within `timeout`.
  ::testing::AssertionResult viewable(std::chrono::milliseconds timeout);
  // Clicks the control that `find` names where the page shows it, once it is shown, enabled and
  // still within `timeout`.
  ::testing::AssertionResult click(const std::string& find, std::chrono::milliseconds timeout);
  // Closes the window as its title-bar button does; whether the program then ended with 0.
  ::testing::AssertionResult closes(std::chrono::milliseconds timeout);

  LivePage& page() { return page_; }
  std::string output() const { return read_file(output_); }

 private:
  std::string display_;
  std::filesystem::path output_;
  LivePage page_;
};

// The program's data folder (tessel.db, settings.json) under `dir`'s home.
std::filesystem::path program_data(const TempDir& dir);

// The page's controls and messages, as JavaScript expressions giving the element or null.
// A card's button: `action` ("Copy", "Delete") and the card's text as the page names it,
// `Copy "the text, on one line and cut to its first 40 characters…"`.
std::string card_button(const std::string& action, const std::string& named_text);
// A toast whose title is `title`.
std::string toast(const std::string& title);

}  // namespace tessel::test
