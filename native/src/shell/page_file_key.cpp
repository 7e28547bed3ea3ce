#include "shell/app_context.h"

namespace tessel::shell {

// Puts the path under the root: "/" and "\" both separate, empty components vanish, "." and ".."
// stay as they are (nothing is resolved), and only the root itself ends in "/".
PageFileKey::PageFileKey(std::string_view path) : key_("/") {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view component = path.substr(start, end - start);
    if (!component.empty()) {
      if (key_.size() > 1) key_ += '/';
      key_ += component;
    }
    start = end + 1;
  }
}

}  // namespace tessel::shell
