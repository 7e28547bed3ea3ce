#include "main/clipboard_watcher.h"

#include <exception>
#include <memory>
#include <thread>

#include "common/process_end.h"
#include "db/clipboard_history.h"
#include "platform/thread.h"
#include "shell/facilities/log.h"

namespace tessel::app {
namespace {

constexpr const char* kRecordFailed = "Failed to insert clipboard content: ";

// Takes up text as the last one seen; false when it is the one already stored.
bool take_up(LastClipboardText& last, const std::string& text) {
  std::lock_guard lock(last.mutex);
  if (last.text == text) return false;  // sizes first, then bytes
  last.text = text;
  return true;
}

// Records text on a run time made for this one insert; failures are logged, never retried.
void record(const ClipboardWatcherDeps& deps, const std::string& text) {
  std::unique_ptr<shell::AsyncRuntime> runtime;
  try {
    runtime = std::make_unique<shell::AsyncRuntime>();
  } catch (const std::exception& error) {
    // The text stays taken up; the next new text gets a fresh try.
    if (shell::log_enabled(shell::LogLevel::Error)) {
      shell::log_error(shell::kLogTarget, std::string(kRecordFailed) + "cannot start a run time: " + error.what());
    }
    return;
  }
  auto id = runtime->block_on([&] { return deps.record(*runtime, text, "text"); });
  if (!id && shell::log_enabled(shell::LogLevel::Error)) {
    shell::log_error(shell::kLogTarget, kRecordFailed + id.error());
  }
}

}  // namespace

RecordClipboardText record_in_history() {
  return [](shell::AsyncRuntime&, const std::string& content, const std::string& content_type) -> Result<std::int64_t> {
    auto id = db::add_clipboard_entry(content, content_type);
    if (!id) return fail(id.error().text());
    return *id;
  };
}

ClipboardWatcherDeps system_clipboard_watcher(RecordClipboardText record) {
  return {
      // One reader for the watcher's thread, its connection kept from pass to pass.
      .read_text = [reader = std::make_shared<platform::ClipboardReader>()] { return reader->read(); },
      .record = std::move(record),
      .sleep = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); },
  };
}

void watch_clipboard_pass(LastClipboardText& last, const ClipboardWatcherDeps& deps) {
  // A clipboard without text, held by another program or not convertible skips the pass.
  if (auto text = deps.read_text(); text && take_up(last, *text)) record(deps, *text);
  deps.sleep(kClipboardPollInterval);
}

void watch_clipboard(std::shared_ptr<LastClipboardText> last, ClipboardWatcherDeps deps) {
  platform::name_current_thread("clipboard-watch");  // tells its CPU time apart in /proc
  for (;;) watch_clipboard_pass(*last, deps);
}

void start_clipboard_monitor(ClipboardWatcherDeps deps) {
  auto last = std::make_shared<LastClipboardText>();
  shell::log_info(shell::kLogTarget, "Starting clipboard monitoring");
  Status<> spawned = platform::spawn_thread_with_stack(kWatcherThreadStack, [last = std::move(last), deps = std::move(deps)] {
    watch_clipboard(last, deps);
  });
  if (!spawned) abort_with_error_line("failed to spawn thread: " + spawned.error());
}

}  // namespace tessel::app
