#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <system_error>

namespace tessel::platform {
namespace {

std::string error_text(const std::string& what, const std::filesystem::path& path, int error) {
  return what + " " + path.string() + ": " + std::strerror(error);
}

std::string temporary_prefix(const std::filesystem::path& path) { return "." + path.filename().string() + ".tmp-"; }

// A name no other writer, in this process or another, picks at the same time.
std::filesystem::path temporary_beside(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  static const unsigned salt = std::random_device{}();
  std::string name = temporary_prefix(path) + std::to_string(getpid()) + "-" + std::to_string(salt) + "-" +
                     std::to_string(counter++);
  return path.parent_path() / name;
}

// The file a write to path lands in: path itself, or the end of its chain of links (which may
// not exist yet). A loop of links ends at the link where the kernel would give up.
std::filesystem::path link_target(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) return current;
    std::filesystem::path next = std::filesystem::read_symlink(current, error);
    if (error) return current;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return current;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

struct Replaced {
  Status<> status;
  bool temporary_created;  // false: the folder took no new file
};

Replaced replace_through_temporary(const std::filesystem::path& target, std::string_view bytes) {
  // The rename would replace a file that takes no writes, which a write to it refuses.
  if (::access(target.c_str(), W_OK) != 0 && errno == EACCES) {
    return {fail(error_text("cannot replace", target, EACCES)), false};
  }
  const std::filesystem::path temp = temporary_beside(target);
  // The umask applies to a new file; an existing file keeps its mode.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return {fail(error_text("cannot create", temp, errno)), false};

  auto abandon = [&](const std::string& what) {
    int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return Replaced{fail(error_text(what, temp, error)), true};
  };
  struct stat old_file {};
  if (::stat(target.c_str(), &old_file) == 0 && ::fchmod(fd, old_file.st_mode & 07777) != 0) {
    return abandon("cannot set the mode of");
  }
  if (!write_all(fd, bytes)) return abandon("cannot write");
  if (::fsync(fd) != 0) return abandon("cannot flush");
  if (::close(fd) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return {fail(error_text("cannot close", temp, error)), true};
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return {fail(error_text("cannot replace", target, error)), true};
  }
  // Make the rename itself durable; a failure here leaves a complete file either way.
  std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {ok_unit, true};
}

// Writes over the existing file from its start, cuts what is left of the old content, flushes.
Status<> rewrite_in_place(const std::filesystem::path& target, std::string_view bytes) {
  int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return fail(error_text("cannot open", target, errno));
  bool done = write_all(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && done) {
    done = false;
    error = errno;
  }
  if (!done) return fail(error_text("cannot rewrite", target, error));
  return ok_unit;
}

// The process id in a temporary's name, when it names one.
std::optional<pid_t> writer_of(std::string_view rest) {
  pid_t pid = 0;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  if (error != std::errc() || end == rest.data() || pid <= 0) return std::nullopt;
  return pid;
}

bool process_runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

void remove_temporaries_beside(const std::filesystem::path& path) {
  const std::string prefix = temporary_prefix(path);
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    auto writer = writer_of(std::string_view(name).substr(prefix.size()));
    if (writer && process_runs(*writer)) continue;
    std::error_code ignored;
    if (!std::filesystem::is_directory(it->symlink_status(ignored))) std::filesystem::remove(it->path(), ignored);
  }
}

}  // namespace

Status<> replace_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  return replace_through_temporary(link_target(path), bytes).status;
}

Status<> replace_file_content(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path target = link_target(path);
  Replaced replaced = replace_through_temporary(target, bytes);
  if (replaced.status || replaced.temporary_created) return std::move(replaced.status);
  // No new file in the folder: only a file that exists and takes writes can still be updated.
  if (::access(target.c_str(), W_OK) != 0) return std::move(replaced.status);
  return rewrite_in_place(target, bytes);
}

void remove_leftover_temporaries(const std::filesystem::path& path) {
  remove_temporaries_beside(path);
  if (std::filesystem::path target = link_target(path); target != path) remove_temporaries_beside(target);
}

}  // namespace tessel::platform
