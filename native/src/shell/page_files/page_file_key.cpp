#include "shell/page_files/page_file_key.h"

namespace tessel::shell {

// Under the root, components joined with "/"; "\" separates like "/". Empty components vanish,
// "." and ".." stay as they are (nothing is resolved), and only "/" itself ends in "/".
PageFileKey::PageFileKey(std::string_view path) {
  key_.reserve(path.size() + 1);
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      key_ += '/';
      key_ += path.substr(start, end - start);
    }
    start = end + 1;
  }
  if (key_.empty()) key_.push_back('/');
}

}  // namespace tessel::shell
