// The few registry operations start at login needs, so that its rules run against any registry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tessel::platform {

enum class RegistryAccess { SetValue, QueryValue };

struct RegistryValue {
  enum class Type { String, Binary, Other };
  Type type = Type::Other;
  std::vector<std::uint8_t> data;  // String: the UTF-8 text without the terminating NUL
  bool operator==(const RegistryValue&) const = default;
};

// An open key; each operation needs the access the key was opened with.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  virtual Status<> set_string(std::string_view name, std::string_view utf8) = 0;  // SetValue
  virtual Status<> set_binary(std::string_view name, std::span<const std::uint8_t> data) = 0;  // SetValue
  // Nothing when there is no such value.
  virtual Result<std::optional<RegistryValue>> query(std::string_view name) = 0;  // QueryValue
  // A missing value is not an error.
  virtual Status<> delete_value(std::string_view name) = 0;  // SetValue
};

class Registry {
 public:
  virtual ~Registry() = default;
  // Opens an existing key under the current user's root; never creates one.
  virtual Result<std::unique_ptr<RegistryKey>> open_current_user_key(std::string_view path,
                                                                     RegistryAccess access) = 0;
};

}  // namespace tessel::platform
