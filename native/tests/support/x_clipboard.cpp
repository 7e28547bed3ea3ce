/*
 * Reads and writes the X selections by running xclip through a shell with popen, with DISPLAY set
 * on its command line and its error output dropped. x_clipboard_text_within runs the reader under
 * timeout so that a stuck owner cannot hold the test.
 */
#include "x_clipboard.h"

#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

namespace tessel::test {
namespace {

std::string xclip(const std::string& display, XSelection selection, const char* direction) {
  return "DISPLAY=" + display + " xclip -selection " + (selection == XSelection::Primary ? "primary" : "clipboard") +
         " " + direction + " 2>/dev/null";
}

std::optional<std::string> read_xclip(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot start xclip");
  std::string text;
  char buffer[4096];
  // Reads until xclip closes its output, which can take as long as the owner takes to hand over
  // its pieces.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int status = pclose(pipe);
  // 124 is the status timeout gives when it had to stop the command; any other ending returns what
  // was read, even if it is partial or empty.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 124) return std::nullopt;  // timeout ended it
  return text;
}

}  // namespace

void put_on_x_clipboard(const std::string& display, const std::string& text, XSelection selection) {
  // xclip reads the text, forks a server for the selection and returns.
  FILE* pipe = popen(xclip(display, selection, "-i").c_str(), "w");
  if (!pipe) throw std::runtime_error("cannot start xclip");
  // pclose closes xclip's input, which lets it take the whole text and return.
  std::fwrite(text.data(), 1, text.size(), pipe);
  if (pclose(pipe) != 0) throw std::runtime_error("xclip failed");
}

std::string x_clipboard_text(const std::string& display, XSelection selection) {
  // A read that ends with status 124 gives empty text here.
  return read_xclip(xclip(display, selection, "-o")).value_or("");
}

std::optional<std::string> x_clipboard_text_within(const std::string& display, std::chrono::seconds limit,
                                                   XSelection selection) {
  // xclip waits for an owner's pieces without end.
  return read_xclip("timeout " + std::to_string(limit.count()) + " env " + xclip(display, selection, "-o"));
}

}  // namespace tessel::test
