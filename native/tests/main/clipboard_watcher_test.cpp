// The clipboard watcher on a scripted clipboard, recording through a scripted recorder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

#include "fake_clipboard.h"
#include "main/clipboard_watcher.h"
#include "shell/facilities/log.h"

namespace tessel::app {
namespace {

using std::chrono::milliseconds;
using test::FakeClipboard;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A unique-constraint error on the clipboard content, queued with fail_next to make one recording
// fail with a realistic message.
const std::string kUniqueRace = "error returned from database: (code: 2067) UNIQUE constraint failed: clipboard.content";

// Insert-or-touch in memory: a new text gets the next id, a known one keeps its id. Outcomes
// queued with fail_next() are given instead, one per recording.
struct ScriptedRecorder {
  // Records what each recording saw: its arguments, the run time's worker count, the calling
  // thread, and the state of the watcher's last text at that moment.
  struct Call {
    std::string content;
    std::string type;
    unsigned workers;
    std::thread::id thread;
    bool last_text_was_stored;
    bool last_text_was_unlocked;
  };

  std::mutex mutex;
  std::map<std::string, std::int64_t> rows;
  std::deque<std::string> failures;
  std::vector<Call> calls;
  LastClipboardText* last = nullptr;

  void fail_next(std::string error) { failures.push_back(std::move(error)); }

  // try_lock keeps the check from blocking. If the watcher still held the last-text lock during
  // recording, last_text_was_unlocked stays false and last_text_was_stored is not checked.
  Result<std::int64_t> record(shell::AsyncRuntime& runtime, const std::string& content, const std::string& type) {
    Call call{content, type, runtime.worker_count(), std::this_thread::get_id(), false, false};
    if (last && last->mutex.try_lock()) {
      call.last_text_was_unlocked = true;
      call.last_text_was_stored = *last->text == content;
      last->mutex.unlock();
    }
    std::lock_guard lock(mutex);
    calls.push_back(call);
    // A queued failure is used up by one call, and that call is still listed in calls.
    if (!failures.empty()) {
      std::string error = failures.front();
      failures.pop_front();
      return fail(error);
    }
    // try_emplace keeps an existing row, so a repeated text keeps its first id: A, B, A gives ids
    // 1, 2, 1. The size is read before the insert, so new ids count up from 1.
    auto [row, inserted] = rows.try_emplace(content, static_cast<std::int64_t>(rows.size()) + 1);
    return row->second;
  }

  std::vector<std::string> recorded() {
    std::lock_guard lock(mutex);
    std::vector<std::string> contents;
    for (const Call& call : calls) contents.push_back(call.content);
    return contents;
  }
};

// One watcher with its own scripted clipboard, recorder and clock.
struct WatcherRig {
  // Held by shared pointer so the deps lambdas can capture them by value.
  std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
  std::shared_ptr<ScriptedRecorder> recorder = std::make_shared<ScriptedRecorder>();
  std::vector<milliseconds> sleeps;
  LastClipboardText last;

  WatcherRig() { recorder->last = &last; }

  // The sleep lambda captures this, so the deps returned here must not outlive the rig.
  ClipboardWatcherDeps deps() {
    return {
        .read_text = [clipboard = clipboard] { return clipboard->read(); },
        .record = [recorder = recorder](shell::AsyncRuntime& runtime, const std::string& content,
                                        const std::string& type) { return recorder->record(runtime, content, type); },
        .sleep = [this](milliseconds duration) { sleeps.push_back(duration); },
    };
  }

  // One pass per scripted read.
  void run(const std::vector<platform::ClipboardText>& script) {
    // All reads are queued first, then one pass runs per read, so each pass takes the next
    // scripted read.
    for (const auto& read : script) clipboard->push(read);
    const auto watcher = deps();
    for (std::size_t i = 0; i < script.size(); ++i) watch_clipboard_pass(last, watcher);
  }
};

// Sets the log level for one test and captures standard error, where records go in tests.
class CapturedLog {
 public:
  // On destruction it restores the previous level and drains captured stderr if take was never
  // called, so capture does not run on into the next test.
  explicit CapturedLog(shell::LogLevel level) : old_(shell::max_log_level()) {
    shell::set_max_log_level(level);
    ::testing::internal::CaptureStderr();
  }
  ~CapturedLog() {
    if (!taken_) ::testing::internal::GetCapturedStderr();
    shell::set_max_log_level(old_);
  }
  std::string take() {
    taken_ = true;
    return ::testing::internal::GetCapturedStderr();
  }

 private:
  shell::LogLevel old_;
  bool taken_ = false;
};

TEST(ClipboardWatcher, RecordsEachTextThatDiffersFromTheLastOneSeen) {
  const auto A = FakeClipboard::text("A");
  const auto B = FakeClipboard::text("B");
  const auto empty = FakeClipboard::text("");
  struct Case {
    const char* name;
    std::vector<platform::ClipboardText> script;
    std::vector<std::string> failing_recordings;  // errors of the first recordings, in order
    std::vector<std::string> expected_recorded;
    std::string expected_last;
  };
  const std::vector<Case> cases = {
      {"A, B, A records, records, touches", {A, B, A}, {}, {"A", "B", "A"}, "A"},
      {"A twice records once", {A, A}, {}, {"A"}, "A"},
      {"an image between two A is skipped", {A, FakeClipboard::image(), A}, {}, {"A"}, "A"},
      {"a held or unconvertible clipboard is skipped",
       {A, FakeClipboard::held(), FakeClipboard::unconvertible(), A, B}, {}, {"A", "B"}, "B"},
      {"the text already there is recorded in the first pass", {B}, {}, {"B"}, "B"},
      {"a clipboard held through a pass is read on a later one", {FakeClipboard::held(), A}, {}, {"A"}, "A"},
      {"a failed recording is not retried until another text came between",
       {A, A, A, B, A}, {kUniqueRace}, {"A", "B", "A"}, "A"},
      {"a failed recording stays seen across skipped passes",
       {A, FakeClipboard::image(), A}, {kUniqueRace}, {"A"}, "A"},
      {"an empty text at the start matches the empty last text", {empty, empty}, {}, {}, ""},
      {"an empty text after a text is recorded once", {A, empty, empty, A}, {}, {"A", "", "A"}, "A"},
      {"texts that differ only in length", {FakeClipboard::text("AB"), FakeClipboard::text("ABC"), A},
       {}, {"AB", "ABC", "A"}, "A"},
  };
  // Each case gets a fresh rig so rows, queued failures and the last text do not carry over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WatcherRig rig;
    // Queued errors apply to the first recordings in order. In the failing case, A fails, the next
    // two A are skipped as already seen, B records, and then A records again.
    for (const auto& error : c.failing_recordings) rig.recorder->fail_next(error);
    rig.run(c.script);
    EXPECT_EQ(rig.recorder->recorded(), c.expected_recorded);
    EXPECT_EQ(*rig.last.text, c.expected_last);
    // Every pass, whatever its path, ends in one sleep of one second.
    EXPECT_EQ(rig.sleeps, std::vector<milliseconds>(c.script.size(), milliseconds(1000)));
  }
}

TEST(ClipboardWatcher, TakesUpTheTextBeforeRecordingOnARunTimeOfItsOwn) {
  WatcherRig rig;
  rig.run({FakeClipboard::text("first"), FakeClipboard::text("second")});
  ASSERT_EQ(rig.recorder->calls.size(), 2u);
  // hardware_concurrency may report 0, so at least one worker is expected.
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  for (const auto& call : rig.recorder->calls) {
    SCOPED_TRACE(call.content);
    EXPECT_EQ(call.type, "text");
    EXPECT_EQ(call.workers, processors);                       // one worker per logical processor
    EXPECT_EQ(call.thread, std::this_thread::get_id());        // the watcher blocks until it is done
    EXPECT_TRUE(call.last_text_was_unlocked);                  // the lock is not held across it
    EXPECT_TRUE(call.last_text_was_stored);                    // the text was stored first
  }
}

TEST(ClipboardWatcher, RecordingRunsToCompletionOnTheRunTimesWorkers) {
  WatcherRig rig;
  auto deps = rig.deps();
  std::vector<std::string> finished;
  // This replacement spawns onto the run time and waits on the future, so the pass returns only
  // after a worker task has run.
  deps.record = [&](shell::AsyncRuntime& runtime, const std::string& content, const std::string&)
      -> Result<std::int64_t> {
    std::promise<std::int64_t> done;
    // The task captures done and content by reference; they stay valid because get() below waits
    // for the task.
    runtime.spawn([&] { done.set_value(static_cast<std::int64_t>(content.size())); });
    auto id = done.get_future().get();
    finished.push_back(content);
    return id;
  };
  rig.clipboard->push(FakeClipboard::text("spawned"));
  watch_clipboard_pass(rig.last, deps);
  EXPECT_THAT(finished, ElementsAre("spawned"));
}

TEST(ClipboardWatcher, LogsAFailedRecordingAsAnErrorUnderTessel) {
  WatcherRig rig;
  rig.recorder->fail_next(kUniqueRace);
  // The Error level lets the failure record through.
  CapturedLog log(shell::LogLevel::Error);
  rig.run({FakeClipboard::text("raced")});
  const std::string written = log.take();
  EXPECT_THAT(written, HasSubstr("tessel"));
  EXPECT_THAT(written, HasSubstr("ERROR"));
  EXPECT_THAT(written, HasSubstr("Failed to insert clipboard content: " + kUniqueRace));
}

TEST(ClipboardWatcher, WritesNothingElse) {
  struct Case {
    const char* name;
    shell::LogLevel level;
    bool recording_fails;
  };
  const Case cases[] = {
      {"a failed recording while the level is off", shell::LogLevel::Off, true},
      {"successful recordings and skipped passes at the finest level", shell::LogLevel::Trace, false},
  };
  // A failed recording with logging off, and every kind of pass at Trace, must both leave stderr
  // empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WatcherRig rig;
    if (c.recording_fails) rig.recorder->fail_next(kUniqueRace);
    CapturedLog log(c.level);
    rig.run({FakeClipboard::text("A"), FakeClipboard::image(), FakeClipboard::held(),
             FakeClipboard::unconvertible(), FakeClipboard::text("B")});
    EXPECT_THAT(log.take(), IsEmpty());
  }
}

TEST(ClipboardWatcher, PassesForever) {
  struct Stop {};
  WatcherRig rig;
  auto deps = rig.deps();
  int sleeps = 0;
  // Throwing from the fifth sleep is the way out of watch_clipboard. Only three reads are
  // scripted, and the two extra reads record nothing new.
  deps.sleep = [&](milliseconds) {
    if (++sleeps == 5) throw Stop{};
  };
  rig.clipboard->push(FakeClipboard::text("A"));
  rig.clipboard->push(FakeClipboard::image());
  rig.clipboard->push(FakeClipboard::text("B"));
  // A separate last text, shared with watch_clipboard, shows what the endless loop left behind.
  auto last = std::make_shared<LastClipboardText>();
  EXPECT_THROW(watch_clipboard(last, deps), Stop);
  EXPECT_EQ(rig.clipboard->reads(), 5u);
  EXPECT_THAT(rig.recorder->recorded(), ElementsAre("A", "B"));
  EXPECT_EQ(*last->text, "B");
}

TEST(StartClipboardMonitor, LogsAndStartsTheWatcherOnAThreadOfItsOwnWithA2MiBStack) {
  // The first read is an empty text, then the start-up text.
  auto clipboard = std::make_shared<FakeClipboard>(std::vector<platform::ClipboardText>{FakeClipboard::text("")});
  clipboard->push(FakeClipboard::text("at start-up"));
  // Shared pointers keep the promise and the stack size alive for the detached watcher thread,
  // which outlives this test.
  auto first_recording = std::make_shared<std::promise<std::pair<std::string, std::thread::id>>>();
  auto watcher_stack = std::make_shared<std::atomic<std::size_t>>(0);
  ClipboardWatcherDeps deps{
      .read_text = [clipboard] { return clipboard->read(); },
      .record = [first_recording](shell::AsyncRuntime&, const std::string& content, const std::string&)
          -> Result<std::int64_t> {
        first_recording->set_value({content, std::this_thread::get_id()});
        return 1;
      },
      // Fast for the first passes, then the detached thread idles until the process ends.
      .sleep = [clipboard, watcher_stack](milliseconds) {
        // Sleeps run on the watcher thread itself (recording may run elsewhere).
        pthread_attr_t attr;
        std::size_t stack = 0;
        // pthread_getattr_np reads the attributes of the running thread, so this reports the
        // watcher thread's actual stack size.
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
        watcher_stack->store(stack);
        // After two reads the thread parks for an hour, so it neither reads nor records again
        // during the test.
        if (clipboard->reads() >= 2) std::this_thread::sleep_for(std::chrono::hours(1));
      },
  };

  // The Info level lets the start message through.
  CapturedLog log(shell::LogLevel::Info);
  start_clipboard_monitor(deps);
  EXPECT_THAT(log.take(), HasSubstr("Starting clipboard monitoring"));

  auto recording = first_recording->get_future();
  // The 30-second bound makes a stalled watcher fail the test rather than hang it.
  ASSERT_EQ(recording.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  auto [content, thread] = recording.get();
  EXPECT_EQ(content, "at start-up");  // the empty text of the first pass matched the empty start
  // The recording ran off the test's thread.
  EXPECT_NE(thread, std::this_thread::get_id());
  EXPECT_EQ(watcher_stack->load(), std::size_t{2 * 1024 * 1024});  // slept once before the second pass
}

}  // namespace
}  // namespace tessel::app
