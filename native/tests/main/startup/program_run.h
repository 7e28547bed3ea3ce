// The real program under a private X server with its own XDG folders, as the start-up tests run it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "program_environment.h"
#include "temp_dir.h"
#include "xvfb.h"

namespace tessel::test {

class ProgramRun {
 public:
  ProgramRun() = default;

  std::filesystem::path data_dir() const { return dir_ / "home/.local/share/com.tessel.dev"; }
  std::filesystem::path state_dir() const { return dir_ / "home/.local/state/com.tessel.dev"; }
  std::filesystem::path autostart_entry() const { return dir_ / "home/.config/autostart/tessel.desktop"; }
  const Xvfb& x() const { return x_; }
  const TempDir& dir() const { return dir_; }

  // Starts the program in the test's folder, standard output and standard error in files of their
  // own. `overrides` ("NAME=VALUE", an empty VALUE included) change its environment.
  void start(const std::vector<std::string>& overrides = {});
  // The same, as a user whom file modes bind: nobody when the test runs as root, after the test's
  // home has been handed to that user.
  void start_bound_by_file_modes(const std::vector<std::string>& overrides = {});
  // Asks the window to close and waits for the exit code.
  std::optional<int> close();
  std::optional<int> wait(std::chrono::milliseconds timeout) { return program_->wait(timeout); }

  std::string out() const { return read_file(dir_ / "stdout.txt"); }
  std::string err() const { return read_file(dir_ / "stderr.txt"); }
  // The settings file's value under trigger_limit, or nothing while it is absent or unreadable.
  std::optional<int> stored_limit() const;

 private:
  void launch(const std::vector<std::string>& launcher, const std::vector<std::string>& overrides);

  Xvfb x_;
  TempDir dir_;
  std::unique_ptr<ChildProcess> program_;
};

}  // namespace tessel::test
