#include "platform/folder_link.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/path_text.h"
#include "platform/utf.h"

namespace tessel::platform {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> links_folder;  // this run's, once made
constexpr const char* kInUseVariable = "TESSEL_LINKS_FOLDER";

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

// Where link folders go, in the order tried.
std::vector<fs::path> link_parents() {
  std::vector<fs::path> parents;
  if (auto runtime = runtime_folder()) parents.push_back(*runtime);
  std::error_code error;
  if (fs::path temp = fs::temp_directory_path(error); !error) parents.push_back(temp);
  return parents;
}

// A fresh folder of mode 0700 under the first usable parent whose path is UTF-8.
Result<fs::path> make_links_folder(std::string_view prefix) {
  std::string last = "no runtime or temp folder";
  for (const fs::path& parent : link_parents()) {
    std::string name = (parent / prefix).string() + "-" + std::to_string(::getpid()) + "-XXXXXX";
    if (!is_valid_utf8(name)) {
      last = "the folder " + path_text(parent) + " has a name that is not UTF-8";
      continue;
    }
    if (::mkdtemp(name.data())) {
      // Helper processes started from now on carry it, and so keep it in use until they end.
      ::setenv(kInUseVariable, name.c_str(), 1);
      return fs::path(name);
    }
    last = "cannot make a folder in " + path_text(parent) + ": " + std::strerror(errno);
  }
  return fail(last);
}

// The owner's process id when `name` is "<prefix>-<pid>-XXXXXX".
std::optional<pid_t> owner_of(std::string_view name, std::string_view prefix) {
  constexpr std::size_t kSuffix = 7;  // "-XXXXXX"
  if (!name.starts_with(prefix) || name.size() < prefix.size() + 2 + kSuffix) return std::nullopt;
  if (name[prefix.size()] != '-' || name[name.size() - kSuffix] != '-') return std::nullopt;
  const std::string_view digits = name.substr(prefix.size() + 1, name.size() - kSuffix - prefix.size() - 1);
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) return std::nullopt;
  return pid;
}

bool is_running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// A folder by its device and inode, whatever path names it.
using FolderId = std::pair<dev_t, ino_t>;

// The link folders that running processes of this user carry in their environment.
std::set<FolderId> folders_in_use() {
  const std::string key = std::string(kInUseVariable) + "=";
  std::set<FolderId> found;
  std::error_code error;
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const std::string pid = it->path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    struct stat info {};
    if (::stat(it->path().c_str(), &info) != 0 || info.st_uid != ::geteuid()) continue;
    std::ifstream environ(it->path() / "environ", std::ios::binary);
    for (std::string entry; std::getline(environ, entry, '\0');) {
      struct stat folder {};
      if (entry.starts_with(key) && ::lstat(entry.c_str() + key.size(), &folder) == 0) {
        found.emplace(folder.st_dev, folder.st_ino);
      }
    }
  }
  return found;
}

// Removes the folder `name` under `parent_fd` when it is this user's and holds only links.
void remove_links_folder(int parent_fd, const char* name) {
  const int fd = ::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  DIR* dir = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() ? ::fdopendir(fd) : nullptr;
  if (!dir) {
    ::close(fd);
    return;
  }
  std::vector<std::string> links;
  bool only_links = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    struct stat link {};
    if (::fstatat(fd, entry->d_name, &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode)) {
      only_links = false;
      break;
    }
    links.push_back(entry_name);
  }
  if (only_links) {
    for (const std::string& link : links) ::unlinkat(fd, link.c_str(), 0);
    ::unlinkat(parent_fd, name, AT_REMOVEDIR);  // fails, and keeps it, if anything came in meanwhile
  }
  ::closedir(dir);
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

void remove_stale_utf8_folder_links(std::string_view prefix) {
  for (const fs::path& parent : link_parents()) {
    const int parent_fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent_fd < 0) continue;
    std::vector<std::string> stale;
    if (DIR* dir = ::fdopendir(::dup(parent_fd))) {
      while (const dirent* entry = ::readdir(dir)) {
        const auto owner = owner_of(entry->d_name, prefix);
        if (owner && *owner != ::getpid() && !is_running(*owner)) stale.emplace_back(entry->d_name);
      }
      ::closedir(dir);
    }
    const std::set<FolderId> in_use = stale.empty() ? std::set<FolderId>{} : folders_in_use();
    for (const std::string& name : stale) {
      struct stat folder {};
      if (::fstatat(parent_fd, name.c_str(), &folder, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (!in_use.contains({folder.st_dev, folder.st_ino})) remove_links_folder(parent_fd, name.c_str());
    }
    ::close(parent_fd);
  }
}

}  // namespace tessel::platform
