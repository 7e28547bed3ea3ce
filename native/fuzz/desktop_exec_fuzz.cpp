// Desktop-entry quoting: the Exec value of an autostart entry, read back the way a desktop
// reads it, gives the same argument list.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/linux/desktop_entry.h"

using namespace tessel;

namespace {

// The string escapes of a desktop entry value.
std::optional<std::string> unescape_value(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out += value[i];
      continue;
    }
    if (++i == value.size()) return std::nullopt;
    switch (value[i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

// An Exec value split into arguments: blanks between them, double quotes around those with
// reserved characters, "%%" for a percent sign; nothing for a value a desktop would refuse.
std::optional<std::vector<std::string>> split_exec(std::string_view exec) {
  constexpr std::string_view reserved = "\t\n\"'\\><~|&;$*?#()`";
  std::vector<std::string> args;
  std::string current;
  bool in_arg = false, quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (c == '%') {
      if (i + 1 == exec.size() || exec[i + 1] != '%') return std::nullopt;  // a field code
      ++i;
      current += '%';
      in_arg = true;
    } else if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\') {
        if (++i == exec.size()) return std::nullopt;
        if (std::string_view("\"`$\\").find(exec[i]) == std::string_view::npos) return std::nullopt;
        current += exec[i];
      } else {
        if (c == '`' || c == '$') return std::nullopt;
        current += c;
      }
    } else if (c == ' ') {
      if (in_arg) args.push_back(std::move(current));
      current.clear();
      in_arg = false;
    } else if (c == '"') {
      if (in_arg) return std::nullopt;  // a quote starts an argument
      quoted = in_arg = true;
    } else {
      if (reserved.find(c) != std::string_view::npos) return std::nullopt;
      current += c;
      in_arg = true;
    }
  }
  if (quoted) return std::nullopt;
  if (in_arg) args.push_back(std::move(current));
  return args;
}

}  // namespace

// Input: the program path, then its arguments, each ended by a NUL byte (argv cannot hold one).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      parts.push_back(std::move(current));
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  if (parts.empty()) return 0;

  for (const std::string& part : parts) {
    for (bool always : {false, true}) {
      auto one = split_exec(*unescape_value(platform::desktop_exec_argument(part, always)));
      FUZZ_CHECK(one && one->size() == 1 && (*one)[0] == part, "one quoted argument reads back as itself");
    }
  }

  platform::AutostartLauncher launcher{"Tessel", parts[0], {parts.begin() + 1, parts.end()}};
  const std::string entry = platform::autostart_desktop_entry(launcher);
  FUZZ_CHECK(!platform::desktop_entry_disabled(entry), "a new entry is enabled");
  const auto start = entry.find("\nExec=");
  FUZZ_CHECK(start != std::string::npos, "the entry has an Exec line");
  const auto end = entry.find('\n', start + 1);
  const auto value = unescape_value(std::string_view(entry).substr(start + 6, end - start - 6));
  FUZZ_CHECK(value.has_value(), "the Exec value has only known escapes");
  const auto args = split_exec(*value);
  FUZZ_CHECK(args.has_value(), "the Exec value splits");
  FUZZ_CHECK(*args == parts, "the Exec value reads back as the same argument list");
  return 0;
}
