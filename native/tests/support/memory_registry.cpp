/*
 * A registry held in memory. `MemoryRegistry` maps key paths to maps of named values and keeps a
 * set of refused paths. `open_current_user_key` returns `MemoryKey` objects that point back at it,
 * so values written through any key land in the shared map. Each key checks the access it was
 * opened with on every call.
 */
#include "memory_registry.h"

namespace tessel::test {

using platform::RegistryAccess;
using platform::RegistryValue;

// Holds a reference to its registry, so it must not outlive it.
class MemoryKey final : public platform::RegistryKey {
 public:
  MemoryKey(MemoryRegistry& registry, std::string path, RegistryAccess access)
      : registry_(registry), path_(std::move(path)), access_(access) {}

  Status<> set_string(std::string_view name, std::string_view utf8) override {
    return write(name, string_value(utf8));
  }
  Status<> set_binary(std::string_view name, std::span<const std::uint8_t> data) override {
    return write(name, binary_value({data.begin(), data.end()}));
  }
  Result<std::optional<RegistryValue>> query(std::string_view name) override {
    // Only a key opened with `QueryValue` may read; a key opened for setting values cannot.
    if (access_ != RegistryAccess::QueryValue) return fail("access denied: key not opened for reading");
    return registry_.value(path_, std::string(name));
  }
  Status<> delete_value(std::string_view name) override {
    // Deleting obeys the same checks as writing. Erasing a name that is not there is not an error.
    if (auto allowed = writable(); !allowed) return allowed;
    registry_.keys_.at(path_).erase(std::string(name));
    return ok_unit;
  }

 private:
  Status<> writable() const {
    if (access_ != RegistryAccess::SetValue) return fail("access denied: key not opened for setting values");
    // The refusal is checked on every call, so `refuse_writes` after opening still applies to that
    // key.
    if (registry_.refused_.count(path_)) return fail("access denied: " + path_);
    return ok_unit;
  }
  Status<> write(std::string_view name, RegistryValue value) {
    if (auto allowed = writable(); !allowed) return allowed;
    registry_.put(path_, std::string(name), std::move(value));
    return ok_unit;
  }

  MemoryRegistry& registry_;
  std::string path_;
  RegistryAccess access_;
};

void MemoryRegistry::put(const std::string& path, const std::string& name, RegistryValue value) {
  // `operator[]` creates the key when missing, so `put` works without `add_key`, unlike opening.
  keys_[path][name] = std::move(value);
}

std::optional<RegistryValue> MemoryRegistry::value(const std::string& path, const std::string& name) const {
  auto key = keys_.find(path);
  if (key == keys_.end()) return std::nullopt;
  auto it = key->second.find(name);
  if (it == key->second.end()) return std::nullopt;
  return it->second;
}

Result<std::unique_ptr<platform::RegistryKey>> MemoryRegistry::open_current_user_key(std::string_view path,
                                                                                     RegistryAccess access) {
  // Opening never creates a key; an unknown path fails.
  if (!keys_.count(std::string(path))) return fail("cannot open the registry key: not found");
  return std::unique_ptr<platform::RegistryKey>(std::make_unique<MemoryKey>(*this, std::string(path), access));
}

RegistryValue string_value(std::string_view text) {
  // Stores the text's bytes as given, without a terminator or any encoding change.
  return {RegistryValue::Type::String, std::vector<std::uint8_t>(text.begin(), text.end())};
}

RegistryValue binary_value(std::vector<std::uint8_t> bytes) {
  return {RegistryValue::Type::Binary, std::move(bytes)};
}

}  // namespace tessel::test
