// How argument readers name a JSON value in their messages: `string "abc"`, `integer `5``,
// `floating point `1.5``, `boolean `true``, `null`, `sequence`, `map`.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace tessel::app {

std::string describe_json_value(const nlohmann::json& value);

// A floating-point number written the shortest way that reads back the same, always with a
// decimal point or an exponent: 1.0, 0.001, 1e21, 1.5e-7.
std::string shortest_float_text(double value);

// A text quoted with escapes for quotes, backslashes and control characters: "a\"b\n".
// The form the error messages show (\0, \u{1f}, \u{7f}), not a JSON string.
std::string quoted_text(const std::string& text);

}  // namespace tessel::app
