// Running test code as a user whom file modes bind, also when the tests run as root.
#pragma once

#include <filesystem>
#include <functional>

#include "temp_dir.h"

namespace tessel::test {

// Runs body in a child process without the power to ignore file modes (as nobody when this
// test runs as root); its exit code, or -1 when it did not end normally.
int run_unprivileged(const std::function<int()>& body);

// When the test runs as root: the folder and the file go to nobody, who may pass through the
// test's folder. A failure is a fatal test failure.
void hand_to_the_unprivileged(const TempDir& dir, const std::filesystem::path& folder, const std::filesystem::path& file);

}  // namespace tessel::test
