// The clipboard watcher: a thread of its own that reads the clipboard text once a second and
// records every text that differs from the last one it saw.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "common/result.h"
#include "platform/clipboard.h"
#include "platform/thread.h"
#include "shell/runtime/async_runtime.h"

namespace tessel::app {

// The last clipboard text the watcher took up, recorded or not. Created empty by the start-up
// task, then held and used by the watcher alone.
// The text is shared with the recording of it rather than copied: a big text costs its own size once.
struct LastClipboardText {
  std::mutex mutex;
  std::shared_ptr<const std::string> text = std::make_shared<const std::string>();
};

// Records one clipboard text with its type by running the insert-or-touch to completion on the
// given run time. Gives the row's id, or the text of the database error.
using RecordClipboardText = std::function<Result<std::int64_t>(
    shell::AsyncRuntime& runtime, const std::string& content, const std::string& content_type)>;

// The history database's insert-or-touch on the pool published in db_pool.
RecordClipboardText record_in_history();

// What the watcher works with, so that tests can run it on a scripted clipboard.
struct ClipboardWatcherDeps {
  std::function<platform::ClipboardText()> read_text;
  RecordClipboardText record;
  std::function<void(std::chrono::milliseconds)> sleep;
  // Whether the text just read is the page's own Copy of an entry that the web engine cut at a
  // NUL byte; such a text is taken up as seen but not recorded. Empty: never.
  std::function<bool(const std::string& text)> is_cut_page_copy = {};
};

inline constexpr std::chrono::milliseconds kClipboardPollInterval{1000};

// The real clipboard and real sleeps, recording through record.
ClipboardWatcherDeps system_clipboard_watcher(RecordClipboardText record);

// One pass: read, compare, take up and record a new text, then sleep one interval.
void watch_clipboard_pass(LastClipboardText& last, const ClipboardWatcherDeps& deps);

// The watcher thread's body: passes forever.
[[noreturn]] void watch_clipboard(std::shared_ptr<LastClipboardText> last, ClipboardWatcherDeps deps);

// The watcher thread's stack: the platform's default for a new thread.
inline constexpr std::size_t kWatcherThreadStack = 2 * platform::kMiB;

// The start-up task's last step: creates the empty last text, logs "Starting clipboard
// monitoring" and starts the detached watcher thread on a stack of kWatcherThreadStack. The process ends at once when the thread
// cannot be started.
void start_clipboard_monitor(ClipboardWatcherDeps deps);
inline void start_clipboard_monitor(RecordClipboardText record) {
  start_clipboard_monitor(system_clipboard_watcher(std::move(record)));
}

}  // namespace tessel::app
