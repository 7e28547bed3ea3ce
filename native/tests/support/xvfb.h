// A private X server for one test or fixture: Xvfb on a display number it picks itself, started by
// scripts/xvfb.
#pragma once

#include <sys/types.h>

#include <string>

namespace tessel::test {

class Xvfb {
 public:
  explicit Xvfb(const std::string& screen = "1280x1024x24");
  ~Xvfb();  // stops the server
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  const std::string& display() const { return display_; }  // ":N"
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace tessel::test
