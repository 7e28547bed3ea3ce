// The X11 clipboard read against a private Xvfb, with owners of our own and xclip.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "eventually.h"
#include "platform/clipboard.h"
#include "selection_owner.h"
#include "xvfb.h"

namespace tessel::platform {

// gtest finds this by argument-dependent lookup in ClipboardError's namespace and uses it to print
// errors in failure messages as quoted text.
void PrintTo(const ClipboardError& error, std::ostream* out) { *out << '"' << error.text() << '"'; }

namespace {

using test::SelectionOwner;
using test::SelectionOwnerOptions;

// The answer window is short; an owner thread that a loaded machine schedules late can miss it
// now and then, as a busy program would. The watcher reads again a second later; tests that
// expect a text read again at once, a few times.
ClipboardText read_patiently() {
  ClipboardText result = read_clipboard_text();
  // Retries up to 20 more times, but only while the error is Occupied. Text, NotAvailable or any
  // other error returns at once.
  for (int retry = 0; retry < 20 && !result && result.error().kind == ClipboardErrorKind::Occupied; ++retry) {
    result = read_clipboard_text();
  }
  return result;
}

std::string describe(const ClipboardText& result) {
  // Reports a text by its size, so a mismatch on a multi-megabyte result does not flood the
  // output.
  if (result) return "text of " + std::to_string(result->size()) + " bytes";
  return "error: " + result.error().text();
}

void expect_result(const ClipboardText& actual, const ClipboardText& expected) {
  ASSERT_EQ(actual.ok(), expected.ok()) << describe(actual);
  if (expected) {
    // A comparison inside EXPECT_TRUE keeps gtest from printing both strings, which can run to
    // many megabytes.
    EXPECT_TRUE(*actual == *expected) << describe(actual);
  } else {
    EXPECT_EQ(actual.error(), expected.error()) << actual.error().text();
  }
}

std::string large_text(std::size_t size) {
  // The pattern is 22 bytes and is repeated while a whole copy fits, then 'x' pads the rest. For
  // size 30 that gives one pattern and eight x's, so the result is always exactly size bytes of
  // valid UTF-8.
  const std::string pattern = "tessel \xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\x8B line\n";  // é € 📋
  std::string text;
  while (text.size() + pattern.size() <= size) text += pattern;
  while (text.size() < size) text += 'x';
  return text;
}

class X11Clipboard : public ::testing::Test {
 protected:
  // One Xvfb serves the whole suite. The earlier DISPLAY is saved so TearDownTestSuite can restore
  // it, or unset it if there was none.
  static void SetUpTestSuite() {
    xvfb_ = std::make_unique<test::Xvfb>("640x480x24");
    if (const char* old = std::getenv("DISPLAY")) old_display_ = old;
    setenv("DISPLAY", xvfb_->display().c_str(), 1);
  }
  static void TearDownTestSuite() {
    if (old_display_) setenv("DISPLAY", old_display_->c_str(), 1); else unsetenv("DISPLAY");
    xvfb_.reset();
  }
  // Points DISPLAY at the Xvfb again before each test, so a change made by one test cannot carry
  // over to the next.
  void SetUp() override { setenv("DISPLAY", xvfb_->display().c_str(), 1); }

  static const std::string& display() { return xvfb_->display(); }

 private:
  // Shared by every test in the suite, from SetUpTestSuite until TearDownTestSuite resets it.
  static inline std::unique_ptr<test::Xvfb> xvfb_;
  static inline std::optional<std::string> old_display_;
};

TEST_F(X11Clipboard, ReadsWhatTheOwnerServes) {
  struct Case {
    const char* name;
    SelectionOwnerOptions owner;
    ClipboardText expected;
  };
  const std::string big = large_text(1536 * 1024);
  // The cases cover direct and INCR transfers and invalid UTF-8 failing as conversion errors. They
  // also cover non-text targets failing as not_available, each other text target converted to
  // UTF-8, and which target is chosen when several are offered.
  const std::vector<Case> cases = {
      {"plain ASCII", {.data = "hello, clipboard"}, std::string("hello, clipboard")},
      {"multi-byte UTF-8", {.data = "gr\xC3\xBC\xC3\x9F \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
       std::string("gr\xC3\xBC\xC3\x9F \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80")},
      {"empty text", {.data = ""}, std::string()},
      {"embedded zero byte kept", {.data = std::string("a\0b", 3)}, std::string("a\0b", 3)},
      {"over 1 MiB by INCR", {.data = big, .incr_chunk = 64 * 1024}, big},
      {"INCR in odd-sized chunks", {.data = big, .incr_chunk = 4093}, big},
      {"8 MiB in one piece", {.data = large_text(8 * 1024 * 1024)}, large_text(8 * 1024 * 1024)},
      {"64 MiB by INCR", {.data = large_text(64 * 1024 * 1024), .incr_chunk = 256 * 1024},
       large_text(64 * 1024 * 1024)},
      {"owner without TARGETS", {.data = "old owner", .answers_targets = false}, std::string("old owner")},
      {"invalid UTF-8", {.data = "bad \xFF\xFE bytes"}, fail(ClipboardError::conversion())},
      {"overlong UTF-8", {.data = "\xC0\xAF"}, fail(ClipboardError::conversion())},
      {"UTF-8 encoded surrogate", {.data = "\xED\xA0\x80"}, fail(ClipboardError::conversion())},
      {"truncated sequence", {.data = "end \xE2\x82"}, fail(ClipboardError::conversion())},
      {"invalid UTF-8 by INCR", {.data = std::string(5000, 'a') + "\xFF", .incr_chunk = 1024},
       fail(ClipboardError::conversion())},
      {"image target only", {.targets = {"image/png"}, .data = "\x89PNG"}, fail(ClipboardError::not_available())},
      // Owners without UTF8_STRING: each text target converted to UTF-8.
      {"UTF-8 plain text", {.targets = {"text/plain;charset=utf-8"}, .data = "gr\xC3\xBC\xC3\x9F"},
       std::string("gr\xC3\xBC\xC3\x9F")},
      {"UTF-8 plain text, charset in capitals", {.targets = {"text/plain;charset=UTF-8"}, .data = "\xE2\x9C\x93"},
       std::string("\xE2\x9C\x93")},
      {"Latin-1 STRING", {.targets = {"STRING"}, .data = "caf\xE9 \xA9"}, std::string("caf\xC3\xA9 \xC2\xA9")},
      {"Latin-1 STRING by INCR", {.targets = {"STRING"}, .data = std::string(300000, '\xE9'), .incr_chunk = 65536},
       [] {
         // Each Latin-1 byte above 0x7F becomes two UTF-8 bytes, so the expected text is 600000
         // bytes.
         std::string text;
         for (int i = 0; i < 300000; ++i) text += "\xC3\xA9";
         return text;
       }()},
      {"compound text in Cyrillic", {.targets = {"COMPOUND_TEXT"}, .data = "\x1B-L\xBF\xE0\xD8\xD2\xD5\xE2"},
       std::string("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82")},
      {"compound text in Japanese", {.targets = {"COMPOUND_TEXT"}, .data = "\x1B$(BF|K\\"},
       std::string("\xE6\x97\xA5\xE6\x9C\xAC")},
      {"compound text keeps a zero byte", {.targets = {"COMPOUND_TEXT"}, .data = std::string("a\0b", 3)},
       std::string("a\0b", 3)},
      {"TEXT answered as TEXT reads as compound text", {.targets = {"TEXT"}, .data = "caf\xE9"},
       std::string("caf\xC3\xA9")},
      {"plain text that is UTF-8", {.targets = {"text/plain"}, .data = "\xE6\x97\xA5"}, std::string("\xE6\x97\xA5")},
      {"plain text that is not UTF-8", {.targets = {"text/plain"}, .data = "caf\xE9"},
       fail(ClipboardError::conversion())},
      // The best target offered is the one asked for.
      {"UTF8_STRING before the others", {.targets = {"STRING", "COMPOUND_TEXT", "TEXT", "UTF8_STRING"}, .data = "caf\xC3\xA9"},
       std::string("caf\xC3\xA9")},
      {"compound text before STRING", {.targets = {"STRING", "COMPOUND_TEXT"}, .data = "\x1B-L\xBF"},
       std::string("\xD0\x9F")},
      {"STRING before plain text", {.targets = {"text/plain", "STRING"}, .data = "caf\xE9"}, std::string("caf\xC3\xA9")},
      {"no TARGETS, STRING only", {.targets = {"STRING"}, .data = "caf\xE9", .answers_targets = false},
       std::string("caf\xC3\xA9")},
      {"no TARGETS and no text", {.targets = {"image/png"}, .data = "\x89PNG", .answers_targets = false},
       fail(ClipboardError::not_available())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The owner is scoped to one pass, so each case reads from a fresh owner.
    SelectionOwner owner(display(), c.owner);
    expect_result(read_patiently(), c.expected);
  }
}

TEST_F(X11Clipboard, NoOwnerIsNotAvailable) {
  expect_result(read_clipboard_text(), fail(ClipboardError::not_available()));
  { SelectionOwner owner(display(), {.data = "gone soon"}); }
  // Once the owner is gone, the read again reports not_available rather than returning the old
  // text.
  expect_result(read_clipboard_text(), fail(ClipboardError::not_available()));
}

TEST_F(X11Clipboard, SilentOwnerIsOccupiedWithinTheAnswerWindow) {
  struct Case {
    const char* name;
    SelectionOwnerOptions owner;
  };
  // Each owner goes silent at a different stage: before any reply, partway through the INCR
  // chunks, or after every chunk but before the end mark. All three must give occupied.
  const Case cases[] = {
      {"never answers", {.data = "unreachable", .answers = false}},
      {"stalls in the middle of INCR", {.data = std::string(100000, 'z'), .incr_chunk = 1000, .incr_stall_after = 3}},
      {"sends every INCR chunk but not the end mark",
       {.data = std::string(100000, 'z'), .incr_chunk = 1000, .incr_stall_after = 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionOwner owner(display(), c.owner);
    const auto start = std::chrono::steady_clock::now();
    expect_result(read_clipboard_text(), fail(ClipboardError::occupied()));
    // Bounded: the read gives up on its own, within a fraction of a second (two, on a loaded machine).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
}

// Owners that keep an INCR transfer going, each chunk in time, and never send the end mark: the
// read fails on its own, having taken no more than its 256 MiB, and a text another program copies
// meanwhile is read next.
TEST_F(X11Clipboard, AnEndlessIncrTransferFailsTheReadAndTheNextOwnerIsRead) {
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    SelectionOwnerOptions owner;
  };
  const Case cases[] = {
      {"floods without end", {.data = large_text(3 * 1024 * 1024), .incr_chunk = 1024 * 1024, .incr_endless = true}},
      {"trickles without end", {.data = "drip", .incr_chunk = 1, .incr_endless = true, .incr_chunk_gap = 10ms}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionOwner hostile(display(), c.owner);
    // The read runs on its own thread so the test can install a second owner while the first is
    // still sending, and can give up if the read never returns.
    auto read = std::async(std::launch::async, read_clipboard_text);
    // Waits up to 10 s for the transfer to actually start before another owner takes the
    // selection.
    ASSERT_TRUE(test::eventually([&] { return hostile.incr_bytes_sent() > 0; }, 10s));
    SelectionOwner next(display(), {.data = "copied meanwhile"});
    // A std::async future blocks in its destructor until the read ends, so a read stuck past 60 s
    // ends the process instead of hanging the run.
    if (read.wait_for(60s) != std::future_status::ready) {
      std::fprintf(stderr, "%s: the read never ended\n", c.name);
      std::_Exit(1);
    }
    const ClipboardText result = read.get();
    ASSERT_FALSE(result.ok()) << describe(result);
    // The endless transfer may end either as occupied or as this particular unknown error.
    EXPECT_TRUE(result.error().kind == ClipboardErrorKind::Occupied ||
                result.error() == ClipboardError::unknown("failed to read clipboard string"))
        << result.error().text();
    // Allows 256 MiB plus two chunks of slack. With the 1 MiB chunks of the flooding case, that is
    // 258 MiB.
    EXPECT_LE(hostile.incr_bytes_sent(), (std::size_t{256} << 20) + 2 * c.owner.incr_chunk);
    expect_result(read_patiently(), std::string("copied meanwhile"));
  }
}

TEST_F(X11Clipboard, LateAnswersToAnEarlierReadAreIgnored) {
  // The first read gives up on the late owner; its answer then reaches the next read's window,
  // which the server gave the same id.
  SelectionOwner owner(display(), {.data = "late but right", .first_answer_delay = std::chrono::milliseconds(450)});
  expect_result(read_clipboard_text(), fail(ClipboardError::occupied()));
  expect_result(read_patiently(), std::string("late but right"));
}

// An owner that keeps a given-up INCR transfer going, as GTK programs do, by window and property:
// the next read, on a new connection whose window the server may give the same id, or on the
// kept reader's connection, gets the whole text, not the rest of the old transfer.
TEST_F(X11Clipboard, AGivenUpTransferDoesNotFeedTheNextRead) {
  const std::string text = large_text(200 * 1024);
  // The owner stalls after three 4096-byte chunks and keeps serving the abandoned transfer. The
  // next read must start over and return all 200 KiB.
  const SelectionOwnerOptions options{
      .data = text, .incr_chunk = 4096, .incr_stall_after = 3, .keeps_abandoned_transfers = true};
  {
    SCOPED_TRACE("one-off reads");
    SelectionOwner owner(display(), options);
    expect_result(read_clipboard_text(), fail(ClipboardError::occupied()));
    expect_result(read_patiently(), text);
  }
  {
    SCOPED_TRACE("the kept reader");
    SelectionOwner owner(display(), options);
    ClipboardReader reader;
    expect_result(reader.read(), fail(ClipboardError::occupied()));
    expect_result(reader.read(), text);
  }
}

// The watcher's reader keeps one connection: each pass sees the owner of the moment, and an
// answer that came too late for one pass never passes for the next one's.
TEST_F(X11Clipboard, KeptReaderFollowsEachOwner) {
  ClipboardReader reader;
  // The same retry as read_patiently, but through the kept reader.
  const auto read_with_reader = [&] {
    ClipboardText result = reader.read();
    for (int attempt = 0; attempt < 20 && !result && result.error() == ClipboardError::occupied(); ++attempt) {
      result = reader.read();
    }
    return result;
  };
  expect_result(reader.read(), fail(ClipboardError::not_available()));
  {
    SelectionOwner owner(display(), {.data = "first"});
    expect_result(read_with_reader(), std::string("first"));
    expect_result(read_with_reader(), std::string("first"));
  }
  expect_result(reader.read(), fail(ClipboardError::not_available()));
  {
    SelectionOwner owner(display(), {.data = std::string(300000, 'b'), .incr_chunk = 64 * 1024});
    expect_result(read_with_reader(), std::string(300000, 'b'));
  }
  {
    SelectionOwner owner(display(), {.data = "late", .first_answer_delay = std::chrono::milliseconds(450)});
    // The late owner's delayed answer must not be taken as the next owner's, so after the switch
    // the reader returns "next owner".
    expect_result(reader.read(), fail(ClipboardError::occupied()));
    SelectionOwner next(display(), {.data = "next owner"});
    expect_result(read_with_reader(), std::string("next owner"));
  }
}

TEST_F(X11Clipboard, AsksForTargetsThenUtf8String) {
  SelectionOwner owner(display(), {.data = "x"});
  ASSERT_TRUE(read_patiently().ok());
  const auto requests = owner.requests();
  ASSERT_GE(requests.size(), 2u);
  // The owner records each target it is asked for, in order: TARGETS first, then UTF8_STRING.
  EXPECT_EQ(requests[0], "TARGETS");
  EXPECT_EQ(requests[1], "UTF8_STRING");
}

TEST_F(X11Clipboard, ThreadsReadOnConnectionsOfTheirOwn) {
  const std::string text = large_text(200 * 1024);
  SelectionOwner owner(display(), {.data = text, .incr_chunk = 16 * 1024});
  std::vector<std::thread> readers;
  // Every result starts as not_available, so a thread that never stores a text fails the check.
  std::vector<ClipboardText> results(4, fail(ClipboardError::not_available()));
  for (auto& result : results) {
    // results is sized before any thread starts and never grows, so each captured reference stays
    // valid.
    readers.emplace_back([&result] {
      // Each thread reads five times, and only its last result is checked.
      for (int i = 0; i < 5; ++i) result = read_patiently();
    });
  }
  for (auto& reader : readers) reader.join();
  for (const auto& result : results) expect_result(result, text);
}

// xclip as a real third-party owner; it reads the text from its standard input.
class XclipOwner {
 public:
  XclipOwner(const std::string& display, const std::string& text, const char* target = "UTF8_STRING") {
    int input[2];
    // The child reads the text from this pipe as its standard input.
    if (pipe(input) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    // In the child, stdin comes from the pipe, output goes to /dev/null and DISPLAY names the
    // Xvfb. If exec fails the child exits with 127.
    if (pid_ == 0) {
      dup2(input[0], STDIN_FILENO);
      close(input[0]);
      // The child must close its copy of the write end too, or xclip would never see its input
      // end.
      close(input[1]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      setenv("DISPLAY", display.c_str(), 1);
      execlp("xclip", "xclip", "-quiet", "-selection", "clipboard", "-target", target, "-i",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(input[0]);
    std::size_t written = 0;
    // Loops over short writes and stops early on an error or a zero-length write.
    while (written < text.size()) {
      const ssize_t n = write(input[1], text.data() + written, text.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    // Closing the write end ends xclip's input, after which xclip takes the selection.
    close(input[1]);
  }
  ~XclipOwner() {
    // Terminates xclip and reaps it, so no zombie remains and the selection has no owner
    // afterwards.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

// Reads until xclip has taken the selection (it does so once its input has ended).
ClipboardText read_when_owned() {
  ClipboardText result = read_clipboard_text();
  // Reads again every 10 ms for up to 5 s while the result is NotAvailable, because xclip takes
  // the selection only after reading all of its input.
  test::eventually(
      [&] {
        // Returning true stops the polling, leaving result as the last read.
        if (result || result.error().kind != ClipboardErrorKind::NotAvailable) return true;
        result = read_clipboard_text();
        return false;
      },
      std::chrono::seconds(5), std::chrono::milliseconds(10));
  // An Occupied result gets the same patient retries as the other tests.
  if (!result && result.error().kind == ClipboardErrorKind::Occupied) return read_patiently();
  return result;
}

TEST_F(X11Clipboard, ReadsFromXclip) {
  const std::string cases[] = {
      "copied with xclip",
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x9C\x93",  // Привет ✓
      large_text(3 * 1024 * 1024),  // more than xclip sends in one piece
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.size());
    XclipOwner owner(display(), text);
    expect_result(read_when_owned(), text);
  }
}

// xclip serves its input as it is, under the one target it is given.
TEST_F(X11Clipboard, ReadsEachTextTargetFromXclip) {
  struct Case {
    const char* target;
    std::string served;
    ClipboardText expected;
  };
  const std::string latin1_big(3 * 1024 * 1024, '\xFC');  // more than xclip sends in one piece
  std::string utf8_big;
  // Each byte from 0xC0 to 0xFF becomes 0xC3 followed by the byte with bit 6 cleared, so 0xFC
  // gives 0xC3 0xBC.
  for (char c : latin1_big) utf8_big += std::string("\xC3") + static_cast<char>(c & 0xBF);
  const Case cases[] = {
      {"UTF8_STRING", "\xE2\x82\xAC 5", std::string("\xE2\x82\xAC 5")},
      {"text/plain;charset=utf-8", "\xF0\x9F\x93\x8B board", std::string("\xF0\x9F\x93\x8B board")},
      {"COMPOUND_TEXT", "\x1B-L\xBF\xE0\xD8\xD2\xD5\xE2",
       std::string("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82")},
      {"TEXT", "na\xEFve", std::string("na\xC3\xAFve")},
      {"STRING", "caf\xE9", std::string("caf\xC3\xA9")},
      {"STRING", latin1_big, utf8_big},
      {"text/plain", "\xE6\x97\xA5\xE6\x9C\xAC", std::string("\xE6\x97\xA5\xE6\x9C\xAC")},
      {"text/plain", "caf\xE9", fail(ClipboardError::conversion())},
      {"image/png", "\x89PNG", fail(ClipboardError::not_available())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + ", " + std::to_string(c.served.size()) + " bytes");
    XclipOwner owner(display(), c.served, c.target);
    expect_result(read_when_owned(), c.expected);
  }
}

TEST(X11ClipboardWithoutServer, IsUnknownWithADescription) {
  // This test runs outside the fixture, so it saves DISPLAY itself.
  const char* old = std::getenv("DISPLAY");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  const std::string prefix = "Unknown error while interacting with the clipboard: ";

  setenv("DISPLAY", ":64999", 1);  // no server listens there
  auto nowhere = read_clipboard_text();
  unsetenv("DISPLAY");
  auto unset = read_clipboard_text();
  // DISPLAY is restored before the assertions, so a failing ASSERT cannot leave it changed. If it
  // was unset, it stays unset.
  if (saved) setenv("DISPLAY", saved->c_str(), 1);

  ASSERT_FALSE(nowhere.ok());
  EXPECT_EQ(nowhere.error(), ClipboardError::unknown("cannot open the X display \":64999\""));
  // text() puts a fixed prefix in front of the description given to unknown.
  EXPECT_EQ(nowhere.error().text(), prefix + "cannot open the X display \":64999\"");
  ASSERT_FALSE(unset.ok());
  EXPECT_EQ(unset.error(), ClipboardError::unknown("cannot open the X display: DISPLAY is not set"));
}

}  // namespace
}  // namespace tessel::platform
