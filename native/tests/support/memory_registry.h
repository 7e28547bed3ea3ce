// A registry held in memory, for testing the registry rules where there is no Windows registry.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/registry.h"

namespace tessel::test {

class MemoryRegistry final : public platform::Registry {
 public:
  using Values = std::map<std::string, platform::RegistryValue>;

  // Keys exist only once added; opening never creates one.
  void add_key(const std::string& path) { keys_[path]; }
  bool has_key(const std::string& path) const { return keys_.count(path) > 0; }
  // Setting or deleting values under this key fails from now on.
  void refuse_writes(const std::string& path) { refused_.insert(path); }

  void put(const std::string& path, const std::string& name, platform::RegistryValue value);
  std::optional<platform::RegistryValue> value(const std::string& path, const std::string& name) const;
  const Values& values(const std::string& path) const { return keys_.at(path); }

  Result<std::unique_ptr<platform::RegistryKey>> open_current_user_key(std::string_view path,
                                                                       platform::RegistryAccess access) override;

 private:
  friend class MemoryKey;
  std::map<std::string, Values> keys_;
  std::set<std::string> refused_;
};

// A string value as the registry interface reports it.
platform::RegistryValue string_value(std::string_view text);
platform::RegistryValue binary_value(std::vector<std::uint8_t> bytes);

}  // namespace tessel::test
