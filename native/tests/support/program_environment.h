// The environment a test starts the program in: its XDG folders in a TempDir, its own X display.
#pragma once

#include <map>
#include <string>

#include "temp_dir.h"
#include "xvfb.h"

namespace tessel::test {

std::map<std::string, std::string> program_environment(const TempDir& dir, const Xvfb& x);

}  // namespace tessel::test
