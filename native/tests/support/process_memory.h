// Another process's memory as the kernel counts it, read from /proc.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace tessel::test {

// Resident set size now (VmRSS), in bytes; 0 when the process is gone.
std::size_t resident_bytes(pid_t pid);
// The highest resident set size since the start or the last reset (VmHWM), in bytes.
std::size_t peak_resident_bytes(pid_t pid);
// Starts the peak again from the resident size of now.
void reset_peak_resident(pid_t pid);

}  // namespace tessel::test
