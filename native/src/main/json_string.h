// JSON text written by hand where building a JSON value first would cost too much: the one
// escaper of texts into JSON strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessel::app {

// Appends text as a JSON string, escaped as nlohmann::json's dump writes it (no ASCII-only
// escaping); bytes that are not UTF-8 are replaced with U+FFFD the way its replace handler does.
void append_json_string(std::string& out, std::string_view text);

void append_json_integer(std::string& out, std::int64_t value);

}  // namespace tessel::app
