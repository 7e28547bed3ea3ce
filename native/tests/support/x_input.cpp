#include "x_input.h"

#include <cstdlib>
#include <stdexcept>

namespace tessel::test {
namespace {

// Arguments are our own fixed texts and numbers, quoted for the shell.
void run(const std::string& display, const std::string& command) {
  const std::string line = "DISPLAY=" + display + " " + command;
  if (std::system(line.c_str()) != 0) throw std::runtime_error("failed: " + line);
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

void click_at(const std::string& display, int x, int y, int clicks) {
  // --sync returns once the pointer is there, so the clicks land where it moved.
  run(display, "xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
                   std::to_string(clicks) + " 1");
}

void press_keys(const std::string& display, const std::string& keys) { run(display, "xdotool key " + quoted(keys)); }

void type_text(const std::string& display, const std::string& text) {
  run(display, "xdotool type --delay 40 " + quoted(text));
}

void save_screenshot(const std::string& display, const std::filesystem::path& file, int width, int height) {
  std::filesystem::create_directories(file.parent_path());
  run(display, "import -window root -crop " + std::to_string(width) + "x" + std::to_string(height) + "+0+0 " +
                   quoted(file.string()));
}

}  // namespace tessel::test
