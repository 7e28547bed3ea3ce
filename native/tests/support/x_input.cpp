#include "x_input.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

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

void click_at(const std::string& display, int x, int y) {
  run(display, "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
  // WebKit queues key and pointer events apart, so a click at once could overtake keys typed just
  // before it; the pause lets the page take them first.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  run(display, "xdotool click 1");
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
