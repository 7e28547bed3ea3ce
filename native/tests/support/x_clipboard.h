// The X CLIPBOARD selection as a user changes it: through xclip, another program.
#pragma once

#include <string>

namespace tessel::test {

// Puts text on the display's clipboard; xclip keeps serving it until another owner takes over.
void put_on_x_clipboard(const std::string& display, const std::string& text);

// The clipboard's text, empty when there is none.
std::string x_clipboard_text(const std::string& display);

}  // namespace tessel::test
