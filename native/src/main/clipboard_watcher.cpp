#include "main/clipboard_watcher.h"

#include <exception>
#include <memory>
#include <thread>

#include "common/process_end.h"
#include "db/clipboard_history.h"
#include "db/db_pool.h"
#include "db/nul_cut_entry.h"
#include "platform/thread.h"
#include "shell/bridge/app_origin.h"
#include "shell/facilities/log.h"

namespace tessel::app {
namespace {

constexpr const char* kRecordFailed = "Failed to insert clipboard content: ";

bool is_new(LastClipboardText& last, const std::string& text) {
  std::lock_guard lock(last.mutex);
  return *last.text != text;  // sizes first, then bytes
}

// Takes up text as the last one seen; nothing when it is the one already stored.
std::shared_ptr<const std::string> take_up(LastClipboardText& last, std::string&& text) {
  std::lock_guard lock(last.mutex);
  if (*last.text == text) return nullptr;  // sizes first, then bytes
  last.text = std::make_shared<const std::string>(std::move(text));
  return last.text;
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
  // One reader for the watcher's thread, its connection kept from pass to pass.
  auto reader = std::make_shared<platform::ClipboardReader>();
  return {
      .read_text = [reader] { return reader->read(); },
      .record = std::move(record),
      .sleep = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); },
      // WebKitGTK hands a script's text to the clipboard as a C string: a NUL byte ends it.
      // The answer for the last cut text is kept, so that a cut copy left on the clipboard
      // costs no lookup at every pass.
      .is_cut_page_copy =
          [reader, last_cut = std::make_shared<std::string>()](const std::string& text) {
            if (reader->script_write_origin() != shell::kAppOrigin) return false;
            if (!last_cut->empty() && *last_cut == text) return true;
            auto pool = db::get_db_pool();
            if (!pool) return false;
            auto cut = db::is_nul_cut_of_entry(**pool, text);
            if (!cut || !*cut) return false;
            *last_cut = text;
            return true;
          },
  };
}

void watch_clipboard_pass(LastClipboardText& last, const ClipboardWatcherDeps& deps) {
  // A clipboard without text, held by another program or not convertible skips the pass.
  // A cut copy is not taken up: the same text copied elsewhere afterwards is still new.
  auto text = deps.read_text();
  if (text && is_new(last, *text) && !(deps.is_cut_page_copy && deps.is_cut_page_copy(*text))) {
    if (auto taken = take_up(last, std::move(*text))) record(deps, *taken);
  }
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
