// A program started by a test, with its own environment and its output captured in a file.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessel::test {

class ChildProcess {
 public:
  // Starts argv[0] with the test's environment plus `env` (an empty value removes the variable);
  // standard output and error go to `output`.
  ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const std::filesystem::path& output);
  // Runs `body` in a forked copy of this (still single-threaded) test process; the copy exits
  // with 0 when `body` returns, unless `body` ends the process itself.
  ChildProcess(const std::function<void()>& body, const std::map<std::string, std::string>& env,
               const std::filesystem::path& output);
  ~ChildProcess();  // kills the program when it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The exit code once the program ended within `timeout`; -signal when a signal ended it.
  std::optional<int> wait(std::chrono::milliseconds timeout);

 private:
  void start(const std::function<void()>& body, const std::map<std::string, std::string>& env,
             const std::filesystem::path& output);

  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace tessel::test
