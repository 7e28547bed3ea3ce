// JSON texts from outside the program (bridge messages, the settings file) read with their
// nesting bounded, so that no copy, comparison or dump of a value read recurses deeper than that.
#pragma once

#include <istream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace tessel::shell {

// Far above anything the page or the settings store writes.
inline constexpr int kMaxJsonDepth = 512;

// The value of a whole JSON text; fails with "not JSON" or with the nesting bound.
template <class Json>
Result<Json> read_json_text(std::string_view text);

// The same read from a stream as it comes, so that the text itself is never held whole.
template <class Json>
Result<Json> read_json_text(std::istream& text);

extern template Result<nlohmann::json> read_json_text(std::string_view);
extern template Result<nlohmann::ordered_json> read_json_text(std::string_view);
extern template Result<nlohmann::ordered_json> read_json_text(std::istream&);

}  // namespace tessel::shell
