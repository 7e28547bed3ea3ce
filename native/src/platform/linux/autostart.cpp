// Start at login through an XDG autostart entry.
#include "platform/autostart.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/linux/desktop_entry.h"

namespace tessel::platform {
namespace {

namespace fs = std::filesystem;

// $XDG_CONFIG_HOME/autostart when that is an absolute path, else $HOME/.config/autostart.
std::optional<fs::path> autostart_folder() {
  // Relative or empty values are skipped and HOME is tried instead, so XDG_CONFIG_HOME=cfg is
  // ignored.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    return fs::path(config) / "autostart";
  }
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    return fs::path(home) / ".config" / "autostart";
  }
  // With no absolute path in either variable, entry_path reports an unknown path.
  return std::nullopt;
}

Result<fs::path> entry_path(const AutostartLauncher& launcher) {
  const std::string& name = launcher.app_name;
  // The name becomes a file name inside the folder, so a name that would leave the folder or name
  // the folder itself is refused.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return fail("invalid application name \"" + name + "\"");
  }
  auto folder = autostart_folder();
  if (!folder) return fail("cannot find the autostart folder: unknown path");
  return *folder / (name + ".desktop");
}

}  // namespace

Result<fs::path> current_executable_path() {
  std::error_code error;
  // /proc/self/exe is a link to the running binary, and read_symlink gives its target path.
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  if (error) return fail("cannot find the running executable: " + error.message());
  return path;
}

Status<> enable_autostart(const AutostartLauncher& launcher) {
  auto path = entry_path(launcher);
  if (!path) return fail(std::move(path).error());
  std::error_code error;
  // The autostart folder and its parents are created when missing, before the entry is written
  // atomically.
  fs::create_directories(path->parent_path(), error);
  if (error) return fail("cannot create " + path->parent_path().string() + ": " + error.message());
  return replace_file_atomically(*path, autostart_desktop_entry(launcher));
}

Status<> disable_autostart(const AutostartLauncher& launcher) {
  auto path = entry_path(launcher);
  if (!path) return fail(std::move(path).error());
  std::error_code error;
  // With an error_code, fs::remove returns false without an error when the file is absent, so
  // removing nothing registered succeeds.
  fs::remove(*path, error);
  if (error) return fail("cannot remove " + path->string() + ": " + error.message());
  return ok_unit;
}

Result<bool> autostart_enabled(const AutostartLauncher& launcher) {
  auto path = entry_path(launcher);
  if (!path) return fail(std::move(path).error());
  std::error_code error;
  const fs::file_status status = fs::status(*path, error);
  // This is checked before error, so an absent entry counts as not enabled rather than as a
  // failure.
  if (status.type() == fs::file_type::not_found) return false;
  if (error) return fail("cannot read " + path->string() + ": " + error.message());
  if (status.type() != fs::file_type::regular) return fail("cannot read " + path->string() + ": not a file");
  std::ifstream in(*path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A failed open leaves the stream in a failed state, which is reported instead of judging an
  // empty text.
  if (!in) return fail("cannot read " + path->string());
  // Enabled means the entry exists and desktop_entry_disabled finds no switch-off in its text.
  return !desktop_entry_disabled(text);
}

}  // namespace tessel::platform
