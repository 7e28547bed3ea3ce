// The X selections as a user changes them: through xclip, another program.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tessel::test {

// CLIPBOARD is what copy and paste use; PRIMARY holds the text selected last.
enum class XSelection { Clipboard, Primary };

// Puts text on one of the display's selections; xclip keeps serving it until another owner takes
// over.
void put_on_x_clipboard(const std::string& display, const std::string& text,
                        XSelection selection = XSelection::Clipboard);

// The selection's text, empty when there is none.
std::string x_clipboard_text(const std::string& display, XSelection selection = XSelection::Clipboard);
// The same, given up (nothing) when the owner has not handed it over whole within `limit`.
std::optional<std::string> x_clipboard_text_within(const std::string& display, std::chrono::seconds limit,
                                                   XSelection selection = XSelection::Clipboard);

}  // namespace tessel::test
