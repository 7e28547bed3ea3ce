// Waits for a condition to hold: polls it until it does or the time is up. Every test that
// waits for something to happen waits through this.
#pragma once

#include <chrono>
#include <thread>

namespace tessel::test {

template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10),
                std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
  for (auto deadline = std::chrono::steady_clock::now() + timeout;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

}  // namespace tessel::test
