// A user's mouse and keyboard on a test's X display, through xdotool.
#pragma once

#include <filesystem>
#include <string>

namespace tessel::test {

// Moves the pointer to the point, lets the page see it arrive, then presses and releases button 1.
void click_at(const std::string& display, int x, int y);
// Key names as xdotool knows them ("ctrl+a", "Return").
void press_keys(const std::string& display, const std::string& keys);
void type_text(const std::string& display, const std::string& text);

// The screen as a PNG file (ImageMagick's import), cut to the area from the top left.
void save_screenshot(const std::string& display, const std::filesystem::path& file, int width, int height);

}  // namespace tessel::test
