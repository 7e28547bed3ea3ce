#include "program_environment.h"

namespace tessel::test {

std::map<std::string, std::string> program_environment(const TempDir& dir, const Xvfb& x) {
  auto env = dir.xdg_environment();
  env["DISPLAY"] = x.display();
  env["WAYLAND_DISPLAY"] = "";  // removed: GTK must use the X display
  env["GDK_BACKEND"] = "x11";
  return env;
}

}  // namespace tessel::test
