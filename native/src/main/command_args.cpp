#include "main/command_args.h"

#include <limits>

#include "main/json_value_description.h"

namespace tessel::app {
namespace {

// Whole numbers within [low, high]; named `expected` in the messages.
Result<std::int64_t> read_integer(const nlohmann::json& value, std::int64_t low, std::int64_t high,
                                  std::string_view expected) {
  const auto out_of_range = [&] { return "invalid value: " + describe_json_value(value) + ", expected " + std::string(expected); };
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(high)) return fail(out_of_range());
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (n < low || n > high) return fail(out_of_range());
    return n;
  }
  return fail(invalid_type(value, expected));
}

}  // namespace

std::string invalid_type(const nlohmann::json& found, std::string_view expected) {
  return "invalid type: " + describe_json_value(found) + ", expected " + std::string(expected);
}

Result<std::string> read_string(const nlohmann::json& value) {
  if (!value.is_string()) return fail(invalid_type(value, "a string"));
  return value.get<std::string>();
}

Result<std::string_view> read_string_view(const nlohmann::json& value) {
  if (!value.is_string()) return fail(invalid_type(value, "a string"));
  return std::string_view(value.get_ref<const std::string&>());
}

Result<std::int64_t> read_i64(const nlohmann::json& value) {
  return read_integer(value, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), "i64");
}

Result<std::int32_t> read_i32(const nlohmann::json& value) {
  auto n = read_integer(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), "i32");
  if (!n) return fail(std::move(n.error()));
  return static_cast<std::int32_t>(*n);
}

Result<const nlohmann::json*> CommandArgs::lookup(std::string_view key, bool required) const {
  if (call_.bytes_payload) {
    return fail(invalid_args(key, "command " + call_.name + " expected a value for key " + std::string(key) +
                                      " but the IPC call used a bytes payload"));
  }
  const nlohmann::json* found = nullptr;
  if (call_.args.is_object()) {
    if (auto it = call_.args.find(key); it != call_.args.end()) found = &*it;
  }
  if (!found) {
    if (required) {
      return fail(invalid_args(key, "command " + call_.name + " missing required key " + std::string(key)));
    }
    return static_cast<const nlohmann::json*>(nullptr);
  }
  if (!required && found->is_null()) return static_cast<const nlohmann::json*>(nullptr);
  return found;
}

std::string CommandArgs::invalid_args(std::string_view key, std::string_view message) const {
  return "invalid args `" + std::string(key) + "` for command `" + call_.name + "`: " + std::string(message);
}

}  // namespace tessel::app
