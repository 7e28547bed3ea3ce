// The key under which a page file is found.
#pragma once

#include <string>
#include <string_view>

namespace tessel::shell {

// A page file's path from the page's root: starts with "/", components joined by "/".
class PageFileKey {
 public:
  explicit PageFileKey(std::string_view path);
  const std::string& str() const { return key_; }
  bool operator==(const PageFileKey&) const = default;

 private:
  std::string key_;
};

}  // namespace tessel::shell
