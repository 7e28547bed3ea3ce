#include "x_clipboard.h"

#include <cstdio>
#include <stdexcept>

namespace tessel::test {
namespace {

std::string xclip(const std::string& display, XSelection selection, const char* direction) {
  return "DISPLAY=" + display + " xclip -selection " + (selection == XSelection::Primary ? "primary" : "clipboard") +
         " " + direction + " 2>/dev/null";
}

}  // namespace

void put_on_x_clipboard(const std::string& display, const std::string& text, XSelection selection) {
  // xclip reads the text, forks a server for the selection and returns.
  FILE* pipe = popen(xclip(display, selection, "-i").c_str(), "w");
  if (!pipe) throw std::runtime_error("cannot start xclip");
  std::fwrite(text.data(), 1, text.size(), pipe);
  if (pclose(pipe) != 0) throw std::runtime_error("xclip failed");
}

std::string x_clipboard_text(const std::string& display, XSelection selection) {
  FILE* pipe = popen(xclip(display, selection, "-o").c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot start xclip");
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

}  // namespace tessel::test
