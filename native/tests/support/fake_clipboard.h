// A scripted clipboard: each read gives the next scripted result, the last one repeating.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/clipboard.h"

namespace tessel::test {

class FakeClipboard {
 public:
  FakeClipboard() = default;
  explicit FakeClipboard(std::vector<platform::ClipboardText> script) : script_(std::move(script)) {}

  // Plain texts and failures, in the order the reads will see them.
  static platform::ClipboardText text(std::string value) { return value; }
  static platform::ClipboardText image() { return fail(platform::ClipboardError::not_available()); }
  static platform::ClipboardText held() { return fail(platform::ClipboardError::occupied()); }
  static platform::ClipboardText unconvertible() { return fail(platform::ClipboardError::conversion()); }

  void push(platform::ClipboardText next);
  platform::ClipboardText read();  // an empty script reads as an empty clipboard
  std::size_t reads() const;

 private:
  mutable std::mutex mutex_;
  std::vector<platform::ClipboardText> script_;
  std::size_t next_ = 0;
  std::size_t reads_ = 0;
};

}  // namespace tessel::test
