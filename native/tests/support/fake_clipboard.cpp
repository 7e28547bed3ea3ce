/*
 * Serves scripted clipboard results under a mutex, so pushes and reads may come from different
 * threads.
 */
#include "fake_clipboard.h"

namespace tessel::test {

void FakeClipboard::push(platform::ClipboardText next) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(next));
}

platform::ClipboardText FakeClipboard::read() {
  std::lock_guard lock(mutex_);
  // Every call is counted, including reads past the script's end.
  ++reads_;
  if (script_.empty()) return image();
  if (next_ < script_.size()) return script_[next_++];
  return script_.back();
}

std::size_t FakeClipboard::reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

}  // namespace tessel::test
