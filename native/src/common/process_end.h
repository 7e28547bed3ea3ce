// Ending the process at once, from any thread: every stream flushed, no exit handlers or static
// destructors run, the other threads end with it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tessel {

namespace detail {

// The line and its line break in one write, so that no other output lands inside it.
inline void write_error_line(std::string_view line) {
  std::string whole(line);
  whole += '\n';
  std::fwrite(whole.data(), 1, whole.size(), stderr);
}

}  // namespace detail

// Ends the process with `code`.
[[noreturn]] inline void exit_now(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

// Writes `line` as one whole line to standard error, then ends the process with `code`.
[[noreturn]] inline void exit_with_error_line(int code, std::string_view line) {
  detail::write_error_line(line);
  exit_now(code);
}

// Writes `line` as one whole line to standard error, then ends the process abnormally.
[[noreturn]] inline void abort_with_error_line(std::string_view line) {
  detail::write_error_line(line);
  std::fflush(nullptr);
  std::abort();
}

}  // namespace tessel
