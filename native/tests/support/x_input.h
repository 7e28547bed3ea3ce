// A user's mouse and keyboard on a test's X display, through xdotool.
#pragma once

#include <filesystem>
#include <string>

namespace tessel::test {

// Moves the pointer to the point, then presses and releases button 1 there, `clicks` times in a
// row (3: a triple click, which selects a field's text).
// The page takes pointer and key events in queues of their own, so a click may overtake keys
// typed just before it, and keys a click: a test waits for what the one did before the other.
void click_at(const std::string& display, int x, int y, int clicks = 1);
// Key names as xdotool knows them ("ctrl+a", "Return").
void press_keys(const std::string& display, const std::string& keys);
void type_text(const std::string& display, const std::string& text);

// The screen as a PNG file (ImageMagick's import), cut to the area from the top left.
void save_screenshot(const std::string& display, const std::filesystem::path& file, int width, int height);

}  // namespace tessel::test
