#include "main/json_string.h"

#include <charconv>

#include "platform/utf.h"

namespace tessel::app {
namespace {

// Escapes valid UTF-8; only ASCII bytes are ever escaped.
void append_escaped(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  const char* run = text.data();
  const char* const end = run + text.size();
  for (const char* p = run; p != end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(run, p);
    run = p + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: {
        const char code[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        out.append(code, sizeof code);
      }
    }
  }
  out.append(run, end);
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  if (platform::is_valid_utf8(text)) {
    append_escaped(out, text);
  } else {
    append_escaped(out, platform::utf8_lossy(text));
  }
  out += '"';
}

void append_json_integer(std::string& out, std::int64_t value) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
}

}  // namespace tessel::app
