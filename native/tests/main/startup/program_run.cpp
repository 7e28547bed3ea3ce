/*
 * Launches the program under test through a shell that enters the run's temporary folder, appends
 * standard error to stderr.txt and applies environment overrides before running the binary, as the
 * nobody user when the test runs as root. Closing finds the program's X window, asks it to close
 * and waits for the exit code, and the stored limit is read back from the settings file's JSON.
 */
#include "program_run.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <stdexcept>

#include "x11_client.h"

namespace tessel::test {

using namespace std::chrono_literals;

void ProgramRun::start(const std::vector<std::string>& overrides) { launch({}, overrides); }

void ProgramRun::start_bound_by_file_modes(const std::vector<std::string>& overrides) {
  // Only root can hand files over and change user, and any other user is already bound by file
  // modes, so it starts the usual way.
  if (geteuid() != 0) return launch({}, overrides);
  constexpr uid_t kNobody = 65534;
  // 0711 lets nobody pass through the run's folder into home without listing it.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms(0711));
  const std::filesystem::path home = dir_ / "home";
  std::filesystem::create_directories(home);
  std::vector<std::filesystem::path> owned{home};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) owned.push_back(entry.path());
  for (const auto& path : owned) {
    // lchown changes a link itself rather than what it leads to.
    if (::lchown(path.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("cannot hand over " + path.string());
  }
  launch({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}, overrides);
}

void ProgramRun::launch(const std::vector<std::string>& launcher, const std::vector<std::string>& overrides) {
  // Drops the earlier child so a second start replaces it.
  program_.reset();
  // "$1" is the folder; after shift, "$@" holds the overrides, then the launcher, then the binary,
  // so env must see each NAME=VALUE before the command it runs.
  std::vector<std::string> argv{"/bin/sh", "-c", "cd \"$1\" && shift && exec env \"$@\" 2>>stderr.txt", "sh",
                                dir_.path().string()};
  argv.insert(argv.end(), overrides.begin(), overrides.end());
  argv.insert(argv.end(), launcher.begin(), launcher.end());
  argv.push_back(TESSEL_BINARY);
  program_ = std::make_unique<ChildProcess>(argv, program_environment(dir_, x_), dir_ / "stdout.txt");
}

std::optional<int> ProgramRun::close() {
  X11Client client(x_.display());
  auto window = client.wait_for_window("tessel", 60s);
  // With no window within 60 seconds it gives nothing, without waiting for an exit.
  if (!window) return std::nullopt;
  client.request_close(*window);
  return program_->wait(30s);
}

std::optional<int> ProgramRun::stored_limit() const {
  // Parsing with exceptions off yields a discarded value on unparsable text, which fails
  // is_object, so the result is nothing rather than a throw.
  const auto json = nlohmann::json::parse(read_file(data_dir() / "settings.json"), nullptr, false);
  if (!json.is_object() || !json.contains("trigger_limit")) return std::nullopt;
  const auto& entry = json["trigger_limit"];
  if (!entry.is_object() || !entry.contains("value") || !entry["value"].is_number_integer()) return std::nullopt;
  return entry["value"].get<int>();
}

}  // namespace tessel::test
