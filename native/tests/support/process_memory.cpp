/*
 * Reads another process's memory figures from `/proc/<pid>/status` and resets its peak through
 * `clear_refs`.
 */
#include "process_memory.h"

#include <fstream>
#include <string>

namespace tessel::test {
namespace {

std::size_t status_kib(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // Example: "VmRSS:    1234 kB" gives 1234 from `stoul`, which skips the spaces and stops at "
    // kB"; 1234 × 1024 = 1263616. An unreadable file or a missing key gives 0.
    if (line.rfind(key + ":", 0) == 0) return std::stoul(line.substr(key.size() + 1)) * 1024;
  }
  return 0;
}

}  // namespace

std::size_t resident_bytes(pid_t pid) { return status_kib(pid, "VmRSS"); }
std::size_t peak_resident_bytes(pid_t pid) { return status_kib(pid, "VmHWM"); }

void reset_peak_resident(pid_t pid) {
  // Writing "5" to `clear_refs` makes the kernel reset the peak resident size.
  std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

}  // namespace tessel::test
