#include "platform/folder_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/path_text.h"
#include "platform/utf.h"

namespace tessel::platform {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> links_folder;  // this run's, once made

// $XDG_RUNTIME_DIR when it is an absolute folder of this user's that nobody else can enter.
std::optional<fs::path> runtime_folder() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (!value || value[0] != '/') return std::nullopt;
  struct stat info {};
  if (::lstat(value, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077)) {
    return std::nullopt;
  }
  return fs::path(value);
}

// A fresh folder of mode 0700 under the first usable parent whose path is UTF-8.
Result<fs::path> make_links_folder(std::string_view prefix) {
  std::vector<fs::path> parents;
  if (auto runtime = runtime_folder()) parents.push_back(*runtime);
  std::error_code error;
  if (fs::path temp = fs::temp_directory_path(error); !error) parents.push_back(temp);
  std::string last = "no runtime or temp folder";
  for (const fs::path& parent : parents) {
    std::string name = (parent / prefix).string() + "-XXXXXX";
    if (!is_valid_utf8(name)) {
      last = "the folder " + path_text(parent) + " has a name that is not UTF-8";
      continue;
    }
    if (::mkdtemp(name.data())) return fs::path(name);
    last = "cannot make a folder in " + path_text(parent) + ": " + std::strerror(errno);
  }
  return fail(last);
}

}  // namespace

Result<fs::path> utf8_folder_link(const fs::path& folder, std::string_view prefix, std::string_view name) {
  if (!links_folder) {
    auto made = make_links_folder(prefix);
    if (!made) return fail(made.error());
    links_folder = *made;
  }
  const fs::path link = *links_folder / name;
  std::error_code error;
  fs::create_directory_symlink(folder, link, error);
  if (error) return fail("cannot link " + path_text(link) + ": " + error.message());
  return link;
}

void remove_utf8_folder_links() {
  if (!links_folder) return;
  std::error_code ignored;
  fs::remove_all(*links_folder, ignored);  // removes the links, not what they lead to
  links_folder.reset();
}

}  // namespace tessel::platform
