/*
 * Builds the text of an XDG autostart entry and tells whether an existing entry is switched off.
 * Each Exec argument is quoted as needed, its Exec escapes applied, and then the string-value
 * escapes on top. The check walks the entry line by line and reads keys only inside the [Desktop
 * Entry] group.
 */
#include "platform/linux/desktop_entry.h"

namespace tessel::platform {
namespace {

// An argument that holds any of these characters, or is empty, is quoted.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// The escapes of a string value: backslash, newline, tab and carriage return.
std::string escape_string_value(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  // A line of only "\r" comes out empty: last is npos, and npos - 0 + 1 wraps to a length of zero.
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string desktop_exec_argument(std::string_view argument, bool always_quote) {
  const bool quote = always_quote || argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
  std::string exec;
  if (quote) exec += '"';
  for (char c : argument) {
    if (c == '%') {
      exec += "%%";  // a literal percent sign, not a field code
      continue;
    }
    // Example: a$b needs quotes, becomes "a\$b" here, and escape_string_value then doubles the
    // backslash into "a\\$b".
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) exec += '\\';
    exec += c;
  }
  if (quote) exec += '"';
  // The string escapes come on top of the quoting: "\\\\" stands for one backslash.
  return escape_string_value(exec);
}

std::string autostart_desktop_entry(const AutostartLauncher& launcher) {
  const auto program = launcher.program.u8string();
  // The program is always quoted, even when it holds no reserved character.
  std::string exec = desktop_exec_argument(std::string(program.begin(), program.end()), true);
  for (const std::string& arg : launcher.args) exec += " " + desktop_exec_argument(arg, false);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + escape_string_value(launcher.app_name) + "\n"
         "Exec=" + exec + "\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool desktop_entry_disabled(std::string_view text) {
  bool in_main_group = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Any other group header turns key reading off until [Desktop Entry] comes again, and keys
      // before the first header are never read.
      in_main_group = line == "[Desktop Entry]";
      continue;
    }
    const auto equals = line.find('=');
    if (!in_main_group || equals == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));
    // Only these exact lowercase values count; the first one that matches decides.
    if (key == "Hidden" && value == "true") return true;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") return true;
  }
  return false;
}

}  // namespace tessel::platform
