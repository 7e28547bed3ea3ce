/*
 * Starts a child by forking, either to exec a program or to run a function in the copy;
 * environment changes and output redirection happen in the child before its body runs. The parent
 * keeps the pid, reaps it in wait() and caches the status, and on destruction kills and reaps a
 * child it never saw end.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "eventually.h"

namespace tessel::test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                           const std::filesystem::path& output) {
  start(
      [&argv] {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // execv does not search PATH, so argv[0] must be a path, and 127 reports a failed exec.
        // Capturing argv by reference holds because start runs this lambda inside the constructor.
        execv(args[0], args.data());
        _exit(127);
      },
      env, output);
}

ChildProcess::ChildProcess(const std::function<void()>& body, const std::map<std::string, std::string>& env,
                           const std::filesystem::path& output) {
  start(body, env, output);
}

void ChildProcess::start(const std::function<void()>& body, const std::map<std::string, std::string>& env,
                         const std::filesystem::path& output) {
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    for (const auto& [name, value] : env) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    // The file is truncated for each run; if it can't be opened, the child keeps the test's stdout
    // and stderr.
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    body();
    // _exit skips the atexit handlers and static destructors copied from the test process, so they
    // run only in the parent.
    _exit(0);
  }
}

ChildProcess::~ChildProcess() {
  // Only a child not yet reaped by wait() is killed; waiting after the kill keeps it from
  // lingering as a zombie.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  // A reaped pid can't be waited on again, so the cached status answers later calls.
  if (status_) return status_;
  eventually([&] {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    // A signal gives its number negated, e.g. -9 for SIGKILL.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return true;
  }, timeout);
  return status_;
}

}  // namespace tessel::test
