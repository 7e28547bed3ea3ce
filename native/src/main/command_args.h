// Reads the keys of a command's argument object. Every failure is the full reply text:
// "invalid args `KEY` for command `NAME`: " and the reader's message.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "shell/bridge/command.h"

namespace tessel::app {

// Value readers: the value read, or the message naming what was found and what was expected.
Result<std::string> read_string(const nlohmann::json& value);
// The string in place, valid while the value lives (the call's arguments, for a handler).
Result<std::string_view> read_string_view(const nlohmann::json& value);
Result<std::int64_t> read_i64(const nlohmann::json& value);
Result<std::int32_t> read_i32(const nlohmann::json& value);

// "invalid type: <found>, expected <expected>"
std::string invalid_type(const nlohmann::json& found, std::string_view expected);

template <class T>
using ValueReader = Result<T> (*)(const nlohmann::json&);

class CommandArgs {
 public:
  explicit CommandArgs(const shell::CommandCall& call) : call_(call) {}

  // A key that must be there.
  template <class T>
  Result<T> required(std::string_view key, ValueReader<T> read) const {
    auto value = lookup(key, /*required=*/true);
    if (!value) return fail(std::move(value.error()));
    return wrap(key, read(**value));
  }

  // A key that may be absent or null; both read as nothing.
  template <class T>
  Result<std::optional<T>> optional(std::string_view key, ValueReader<T> read) const {
    auto value = lookup(key, /*required=*/false);
    if (!value) return fail(std::move(value.error()));
    if (!*value) return std::optional<T>();
    auto read_value = wrap(key, read(**value));
    if (!read_value) return fail(std::move(read_value.error()));
    return std::optional<T>(std::move(*read_value));
  }

 private:
  // The key's value; nullptr for an optional key that is absent or null.
  Result<const nlohmann::json*> lookup(std::string_view key, bool required) const;
  std::string invalid_args(std::string_view key, std::string_view message) const;

  template <class T>
  Result<T> wrap(std::string_view key, Result<T> read) const {
    if (!read) return fail(invalid_args(key, read.error()));
    return read;
  }

  const shell::CommandCall& call_;
};

}  // namespace tessel::app
