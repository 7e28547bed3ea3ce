/*
 * Exercises the settings store through its public calls. open_settings_store hands out one shared
 * store per path; set, get and erase answer from memory at once while a debounced save writes the
 * file later, and save or save_all_stores write it at once. Cases cover how the file text is
 * formatted, what an unreadable or non-object file opens as, how temporaries left by killed saves
 * are cleared on open, saving through symlinks and into folders that refuse new files, and
 * concurrent writers. Some cases run the store in an unprivileged child or start this test binary
 * again, where burst_child turns it into a saving loop.
 */
#include "shell/facilities/settings_store.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "eventually.h"
#include "temp_dir.h"
#include "unprivileged.h"

// Passed to execve so the restarted child keeps this process's environment, with kBurstEnv added.
extern char** environ;

namespace tessel::shell {
namespace {

using namespace std::chrono_literals;
using test::eventually;
using test::read_file;
using test::TempDir;
using test::write_file;
using test::hand_to_the_unprivileged;
using test::run_unprivileged;

// When this variable is present, its value is the file that the restarted binary saves to in a
// loop.
constexpr const char* kBurstEnv = "TESSEL_TEST_STORE_BURST_FILE";
// Each burst save carries 65,536 bytes of padding, and the kill test checks that the file still
// holds all of it after every kill.
constexpr size_t kPadding = 64 * 1024;

// Started again by the kill test with kBurstEnv set: saves as fast as it can until killed.
[[maybe_unused]] const bool burst_child = [] {
  // The initializer runs during static initialization, before any test. In a normal run the
  // variable is absent, so it returns false at once.
  const char* path = std::getenv(kBurstEnv);
  if (!path) return false;
  auto store = open_settings_store(path);
  // A failed open exits with code 3; the parent then sees no value rise, and its eventually checks
  // fail.
  if (!store) std::_Exit(3);
  // Counting from 1 lets the parent tell the child's saves from the seeded value 0. The loop never
  // ends, so the process stops only by signal.
  for (long i = 1;; ++i) {
    (*store)->set("burst", {{"value", i}, {"padding", std::string(kPadding, 'x')}});
    (void)(*store)->save();
  }
}();

// Records a non-fatal failure that carries the open error, and returns null instead of a store.
std::shared_ptr<SettingsStore> open_store(const std::filesystem::path& path) {
  auto store = open_settings_store(path);
  EXPECT_TRUE(store.ok()) << store.error();
  return store.ok() ? *store : nullptr;
}

// set answers from memory at once. The file, whose folder does not exist yet, appears only after
// the debounced save, which counts as exactly one written save.
TEST(SettingsStore, AnswersAtOnceAndTheFileFollows) {
  TempDir dir;
  const auto path = dir / "data/com.tessel.dev/settings.json";  // folder missing until the save
  auto store = open_store(path);
  store->set("trigger_limit", {{"value", 100}});
  EXPECT_EQ(store->get("trigger_limit"), SettingsEntries({{"value", 100}}));
  EXPECT_TRUE(store->has("trigger_limit"));
  EXPECT_FALSE(store->get("other").has_value());

  const std::string expected = "{\n  \"trigger_limit\": {\n    \"value\": 100\n  }\n}";
  // Polls until the text matches, since the file is written by the later save and not by set.
  EXPECT_TRUE(eventually([&] { return read_file(path) == expected; })) << read_file(path);
  EXPECT_EQ(store->saves_written(), 1u);
}

// Paths are compared after normalization: "sub/../settings.json" yields the same store object even
// though sub never exists, and a different file yields a different object.
TEST(SettingsStore, OneStorePerPath) {
  TempDir dir;
  auto store = open_store(dir / "settings.json");
  EXPECT_EQ(open_store(dir / "settings.json"), store);
  EXPECT_EQ(open_store(dir / "sub/../settings.json"), store);
  EXPECT_NE(open_store(dir / "other.json"), store);

  // A change made through one handle is seen through a fresh open of the same path, because both
  // handles are the same shared object.
  store->set("a", 1);
  EXPECT_EQ(open_store(dir / "settings.json")->get("a"), SettingsEntries(1));
}

// An empty path and a path ending in a slash name no file and fail to open. An existing directory
// fails with its errno text appended.
TEST(SettingsStore, RejectsPathsThatNameNoFile) {
  for (const char* path : {"", "/tmp/"}) {
    auto store = open_settings_store(path);
    EXPECT_FALSE(store.ok()) << path;
  }
  TempDir dir;
  std::filesystem::create_directories(dir / "settings.json");
  auto folder = open_settings_store(dir / "settings.json");
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), "invalid store path \"" + (dir / "settings.json").string() + "\": Is a directory");
}

// settings_file_text indents by two spaces and keeps members in insertion order ("b" before "a").
// It writes an empty object as "{}", escapes quotes, passes non-ASCII bytes through unchanged and
// adds no trailing newline.
TEST(SettingsStore, FileTextIsPrettyWithTwoBlanksAndNoFinalLineEnd) {
  struct Case {
    SettingsEntries entries;
    std::string text;
  };
  const Case cases[] = {
      {SettingsEntries::object(), "{}"},
      {{{"trigger_limit", {{"value", 7}}}}, "{\n  \"trigger_limit\": {\n    \"value\": 7\n  }\n}"},
      {{{"b", SettingsEntries::object()}, {"a", {1, "x"}}},
       "{\n  \"b\": {},\n  \"a\": [\n    1,\n    \"x\"\n  ]\n}"},
      {{{"name", "caf\xc3\xa9 \"q\""}}, "{\n  \"name\": \"caf\xc3\xa9 \\\"q\\\"\"\n}"},
  };
  for (const Case& c : cases) EXPECT_EQ(settings_file_text(c.entries), c.text);
}

// Anything that is not a complete JSON object opens as an empty object rather than failing,
// including an empty or truncated file. Only an object's members are loaded.
TEST(SettingsStore, OpensWhatTheFileHoldsOrEmpty) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nothing: no file
    SettingsEntries entries;
  };
  const Case cases[] = {
      {"missing", std::nullopt, SettingsEntries::object()},
      {"empty", "", SettingsEntries::object()},
      {"array", "[1, 2]", SettingsEntries::object()},
      {"number", "42", SettingsEntries::object()},
      {"string", "\"text\"", SettingsEntries::object()},
      {"broken", "{\"trigger_limit\": {\"value\": 5}", SettingsEntries::object()},
      {"object", "{\"trigger_limit\": {\"value\": 5}, \"mine\": true}",
       {{"trigger_limit", {{"value", 5}}}, {"mine", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto path = dir / "settings.json";
    // The missing case writes nothing, so no file exists when the store opens.
    if (c.content) write_file(path, *c.content);
    EXPECT_EQ(open_store(path)->entries(), c.entries);
  }
}

// A non-object file opens as empty, and the next save overwrites it wholly. The replacing write
// leaves no temporary file beside it.
TEST(SettingsStore, ANonObjectFileIsReplacedByTheNextSave) {
  TempDir dir;
  const auto path = dir / "settings.json";
  write_file(path, "[\"hand edited\"]");
  auto store = open_store(path);
  store->set("trigger_limit", {{"value", 100}});
  ASSERT_TRUE(store->save().ok());
  EXPECT_EQ(read_file(path), "{\n  \"trigger_limit\": {\n    \"value\": 100\n  }\n}");
  // The temporary file of the replacing write is gone.
  std::vector<std::string> names;
  // directory_iterator order is unspecified, but with a single expected entry no sort is needed.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
}

// An entry whose value nests arrays so that the whole file is `depth` levels deep.
std::string nested_file(std::size_t depth) {
  // The outer object plus depth-1 nested arrays gives depth levels. For example, depth 3 yields
  // {"trigger_limit": [[]]}.
  return "{\"trigger_limit\": " + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

// 512 levels is the deepest file that is read. Files of 513 levels and more open as empty, and the
// next save replaces the file with only the new entry.
TEST(SettingsStore, AFileNestedTooDeepIsUnreadableAndReplacedWholeByTheNextSave) {
  struct Case {
    std::size_t depth;
    bool readable;
  };
  // 100,000 levels once ended every start; 20,000 were once saved back as an 800 MB file.
  for (const Case& c : {Case{512, true}, Case{513, false}, Case{20'000, false}, Case{100'000, false}}) {
    SCOPED_TRACE(c.depth);
    TempDir dir;
    const auto path = dir / "settings.json";
    write_file(path, nested_file(c.depth));
    auto store = open_store(path);
    EXPECT_EQ(store->has("trigger_limit"), c.readable);
    if (c.readable) continue;
    EXPECT_EQ(store->entries(), SettingsEntries::object());
    store->set("trigger_limit", {{"value", 100}});
    ASSERT_TRUE(store->save().ok());
    EXPECT_EQ(read_file(path), "{\n  \"trigger_limit\": {\n    \"value\": 100\n  }\n}");
  }
}

// Sorted so that comparisons with expected lists do not depend on directory order.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Opening deletes this file's temporaries whose writer pid is not running, and the bare prefix
// that carries no pid. It keeps temporaries from this process and those that belong to another
// file, and the real file's content is read unaffected.
TEST(SettingsStore, OpeningRemovesTheLeftoversOfKilledSaves) {
  TempDir dir;
  const auto path = dir / "settings.json";
  write_file(path, "{\"trigger_limit\": {\"value\": 5}}");
  // pid 999999999 runs nowhere (above the kernel's largest pid); this process still runs.
  const std::string own = ".settings.json.tmp-" + std::to_string(getpid()) + "-1-0";
  for (const std::string& name : {std::string(".settings.json.tmp-999999999-17-0"),
                                  std::string(".settings.json.tmp-999999999-17-1"), std::string(".settings.json.tmp-"),
                                  own, std::string(".other.json.tmp-999999999-17-0")}) {
    // Each leftover holds a truncated object, like a save cut off partway through.
    write_file(dir / name, "{\"trigger_limit\": {\"val");
  }
  auto store = open_store(path);
  EXPECT_EQ(store->get("trigger_limit"), SettingsEntries({{"value", 5}}));
  // Kept: the file, another file's leftover and the temporary of a writer that still runs.
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{".other.json.tmp-999999999-17-0", own, "settings.json"}));
}

// Saving through a symlink writes the target file and leaves the link a link, with no temporary
// left in either folder.
TEST(SettingsStore, ALinkedFileIsWrittenThroughToItsTarget) {
  TempDir dir;
  std::filesystem::create_directories(dir / "dotfiles");
  std::filesystem::create_directories(dir / "data");
  write_file(dir / "dotfiles/tessel-settings.json", "{\"trigger_limit\": {\"value\": 5}}");
  // The relative target resolves from data/, so the link points at dotfiles/tessel-settings.json.
  std::filesystem::create_symlink("../dotfiles/tessel-settings.json", dir / "data/settings.json");

  auto store = open_store(dir / "data/settings.json");
  EXPECT_EQ(store->get("trigger_limit"), SettingsEntries({{"value", 5}}));
  store->set("trigger_limit", {{"value", 40}});
  ASSERT_TRUE(store->save().ok());

  EXPECT_TRUE(std::filesystem::is_symlink(dir / "data/settings.json"));
  EXPECT_EQ(read_file(dir / "dotfiles/tessel-settings.json"), "{\n  \"trigger_limit\": {\n    \"value\": 40\n  }\n}");
  EXPECT_EQ(names_in(dir / "data"), std::vector<std::string>{"settings.json"});
  EXPECT_EQ(names_in(dir / "dotfiles"), std::vector<std::string>{"tessel-settings.json"});
}

// When the folder refuses new files but the file itself is writable, the save rewrites the file in
// place. The inode stays the same, member order is kept and no temporary is left beside it. A
// read-only file in such a folder is refused with a "cannot replace" error.
TEST(SettingsStore, AWritableFileInAFolderThatTakesNoNewFileIsRewrittenInPlace) {
  TempDir dir;
  const auto folder = dir / "locked";
  std::filesystem::create_directories(folder);
  const auto path = folder / "settings.json";
  // The new text is one character shorter than the old, so an in-place rewrite must also shorten
  // the file; the exact text check below proves that it does.
  write_file(path, "{\n  \"trigger_limit\": {\n    \"value\": 1000\n  },\n  \"mine\": \"a long hand-written entry\"\n}");
  // The store runs as an unprivileged user, because permission bits do not stop a privileged
  // process.
  ASSERT_NO_FATAL_FAILURE(hand_to_the_unprivileged(dir, folder, path));
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);  // no new file in it, not even for its owner
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  // The store runs in the child; 0: saved, 1: open failed, 2: save failed.
  const int saved = run_unprivileged([&] {
    auto store = open_settings_store(path);
    if (!store) return 1;
    (*store)->set("trigger_limit", {{"value", 100}});
    return (*store)->save() ? 0 : 2;
  });
  // Write permission is restored before the checks, so that TempDir can remove the folder even
  // when a check fails.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(read_file(path),
            "{\n  \"trigger_limit\": {\n    \"value\": 100\n  },\n  \"mine\": \"a long hand-written entry\"\n}");
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  // An unchanged inode shows the file was rewritten, not replaced by a rename.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"settings.json"});

  // A file the writer may not write is left as it was, with the reason.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const int refused = run_unprivileged([&] {
    auto store = open_settings_store(path);
    if (!store) return 1;
    (*store)->set("trigger_limit", {{"value", 7}});
    auto written = (*store)->save();
    // Returns 2 only for the expected refusal. A success or any other error returns 0, so the
    // check below fails.
    return !written && written.error().find("cannot replace") != std::string::npos ? 2 : 0;
  });
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(refused, 2);
  // The value 100 from the earlier save survives the refused save.
  EXPECT_NE(read_file(path).find("\"value\": 100"), std::string::npos);
}

// A file made read-only in a folder that takes new files stays as it is: the save fails as a
// write to the file would, and leaves no new file beside it.
TEST(SettingsStore, AReadOnlyFileIsNotReplaced) {
  TempDir dir;
  const auto folder = dir / "data";
  std::filesystem::create_directories(folder);
  const auto path = folder / "settings.json";
  const std::string mine = "{\"trigger_limit\": {\"value\": 30}}";
  write_file(path, mine);
  ASSERT_NO_FATAL_FAILURE(hand_to_the_unprivileged(dir, folder, path));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  // 0: refused with the reason, 1: open failed, 2: saved, 3: refused for another reason.
  const int outcome = run_unprivileged([&] {
    auto store = open_settings_store(path);
    if (!store) return 1;
    (*store)->set("trigger_limit", {{"value", 100}});
    auto written = (*store)->save();
    if (written) return 2;
    // The expected error names the path and gives the errno message of a write refused for
    // permission.
    return written.error() == "cannot replace " + path.string() + ": Permission denied" ? 0 : 3;
  });
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(read_file(path), mine);
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  // The mode stays 0444, which shows the save did not chmod the file to get through.
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"settings.json"});
}

// Members read from the file keep their position when one of them changes, and null values
// survive. New members go to the end.
TEST(SettingsStore, UnknownMembersSurviveInTheirOrder) {
  TempDir dir;
  const auto path = dir / "settings.json";
  write_file(path, "{\"zeta\": {\"x\": [1]}, \"trigger_limit\": {\"value\": 5}, \"alpha\": null}");
  auto store = open_store(path);
  store->set("trigger_limit", {{"value", 100}});
  store->set("new", "added");
  ASSERT_TRUE(store->save().ok());
  EXPECT_EQ(read_file(path),
            "{\n  \"zeta\": {\n    \"x\": [\n      1\n    ]\n  },\n  \"trigger_limit\": {\n"
            "    \"value\": 100\n  },\n  \"alpha\": null,\n  \"new\": \"added\"\n}");
}

// erase returns true only when the key was present, so a second erase of the same key returns
// false. The file follows after the debounced save.
TEST(SettingsStore, EraseRemovesAndSchedulesASave) {
  TempDir dir;
  const auto path = dir / "settings.json";
  write_file(path, "{\"a\": 1, \"b\": 2}");
  auto store = open_store(path);
  EXPECT_TRUE(store->erase("a"));
  EXPECT_FALSE(store->erase("a"));
  EXPECT_FALSE(store->has("a"));
  EXPECT_TRUE(eventually([&] { return read_file(path) == "{\n  \"b\": 2\n}"; })) << read_file(path);
}

// A thousand quick sets collapse into one save of the final value. A later change costs exactly
// one more save, two in all.
TEST(SettingsStore, ABurstOfChangesIsWrittenOnce) {
  TempDir dir;
  const auto path = dir / "settings.json";
  auto store = open_store(path);
  for (int i = 1; i <= 1000; ++i) store->set("trigger_limit", {{"value", i}});
  const std::string last = "{\n  \"trigger_limit\": {\n    \"value\": 1000\n  }\n}";
  ASSERT_TRUE(eventually([&] { return read_file(path) == last; })) << read_file(path);
  // A change after the burst is saved after any save the burst could still have pending.
  store->set("after", true);
  const std::string after = "{\n  \"trigger_limit\": {\n    \"value\": 1000\n  },\n  \"after\": true\n}";
  ASSERT_TRUE(eventually([&] { return read_file(path) == after; })) << read_file(path);
  EXPECT_EQ(store->saves_written(), 2u);
}

// save_all_stores writes every changed store at once, across different paths, and creates the
// missing "other" folder.
TEST(SettingsStore, ExitSaveWritesAChangeMadeJustBefore) {
  TempDir dir;
  const auto path = dir / "settings.json";
  auto store = open_store(path);
  auto other = open_store(dir / "other/other.json");
  store->set("trigger_limit", {{"value", 42}});
  other->set("k", "v");
  save_all_stores();
  // No waiting: the auto-save would only come later.
  EXPECT_EQ(read_file(path), "{\n  \"trigger_limit\": {\n    \"value\": 42\n  }\n}");
  EXPECT_EQ(read_file(dir / "other/other.json"), "{\n  \"k\": \"v\"\n}");
}

// A path whose folder is actually a regular file makes the save fail, with an error that names the
// blocking path. The value stays in memory and no save counts as written.
TEST(SettingsStore, AFailedSaveKeepsTheValueAndReportsWhy) {
  TempDir dir;
  write_file(dir / "blocked", "a file where the folder should be");
  auto store = open_store(dir / "blocked/settings.json");
  store->set("trigger_limit", {{"value", 3}});
  auto saved = store->save();
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.error().find("blocked"), std::string::npos) << saved.error();
  EXPECT_EQ(store->get("trigger_limit"), SettingsEntries({{"value", 3}}));
  EXPECT_EQ(store->saves_written(), 0u);
  // The failing auto-save is ignored: a store changed later saves after it.
  auto later = open_store(dir / "later.json");
  later->set("k", "v");
  // The other store's auto-save still happens even though this store's auto-save keeps failing.
  ASSERT_TRUE(eventually([&] { return later->saves_written() == 1; }));
  EXPECT_EQ(store->saves_written(), 0u);
  // The blocking file is left untouched.
  EXPECT_EQ(read_file(dir / "blocked"), "a file where the folder should be");
}

// Four threads each set their own key 200 times while reading another key. After the joins, one
// forced save must hold each thread's last value, 199.
TEST(SettingsStore, ConcurrentChangesAllReachTheFile) {
  TempDir dir;
  const auto path = dir / "settings.json";
  auto store = open_store(path);
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        store->set("writer" + std::to_string(t), i);
        (void)store->get("writer0");
      }
    });
  }
  for (auto& writer : writers) writer.join();
  save_all_stores();
  auto saved = SettingsEntries::parse(read_file(path));
  for (int t = 0; t < 4; ++t) EXPECT_EQ(saved["writer" + std::to_string(t)], 199);
}

// Changes from many threads while the debounced saves fire on the run time's workers and exit
// saves come in between. Run under ThreadSanitizer by `make test-tsan`.
TEST(SettingsStoreStress, ChangesWhileDebouncedAndExitSavesRun) {
  TempDir dir;
  const auto path = dir / "settings.json";
  auto store = open_store(path);
  constexpr int kWriters = 6, kChanges = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kWriters; ++t) {
    threads.emplace_back([&, t] {
      const std::string key = "writer" + std::to_string(t);
      for (int i = 1; i <= kChanges; ++i) {
        // The save count before this round's changes; the pause below waits for it to rise, which
        // means some save ran after that moment.
        const std::uint64_t saves_before = store->saves_written();
        store->set(key, i);
        if (i % 7 == 0) store->erase("scratch" + std::to_string(t));
        if (i % 5 == 0) store->set("scratch" + std::to_string(t), {{"i", i}});
        (void)store->entries();
        // Every 50th change forces an exit save on top of the debounced ones.
        if (i % 50 == 0) save_all_stores();
        // Now and then a pause until a save after these changes has landed lets a debounced save
        // fire between changes.
        if (i % 30 == 0) {
          EXPECT_TRUE(eventually([&] { return store->saves_written() > saves_before; }, 10s, 1ms));
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // The last debounced save brings the file to the last state without another call.
  const std::string last = settings_file_text(store->entries());
  EXPECT_TRUE(eventually([&] { return read_file(path) == last; })) << read_file(path);
  // Each writer's last set was kChanges, which is 300.
  for (int t = 0; t < kWriters; ++t) EXPECT_EQ(store->get("writer" + std::to_string(t)), SettingsEntries(kChanges));
  EXPECT_GT(store->saves_written(), 1u);
}

// Restarts this binary as a child that saves in a loop, and kills it with SIGKILL after a number
// of saves that grows each round. After every kill the file must parse as an object with all its
// padding and an integer value.
TEST(SettingsStore, AKillDuringABurstOfSavesLeavesAWholeFile) {
  TempDir dir;
  const auto path = dir / "settings.json";
  const std::string padding(kPadding, 'x');
  // Seeds the file with value 0, in the same shape the child writes.
  write_file(path, SettingsEntries({{"burst", {{"value", 0}, {"padding", padding}}}}).dump(2));

  // The child is this same test binary; its burst_child initializer takes over because kBurstEnv
  // is set.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string env = std::string(kBurstEnv) + "=" + path.string();
  std::vector<char*> envp;
  // Copies the current environment and appends the variable. The list ends with nullptr, as execve
  // requires.
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(const_cast<char*>(env.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(self.c_str()), nullptr};

  long last_seen = 0;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      execve(argv[0], argv, envp.data());
      // Reached only if execve fails; 127 is the shell's code for a command that could not run.
      _exit(127);
    }
    auto value_now = [&] {
      // The third argument false asks parse not to throw, and anything that is not an object reads
      // as -1.
      auto parsed = SettingsEntries::parse(read_file(path), nullptr, false);
      return parsed.is_object() ? parsed["burst"]["value"].get<long>() : -1;
    };
    // Let the child get going, then kill it after a different number of saves each round.
    long started = 0;
    // started must exceed the previous round's value, which shows this round's child has saved.
    // For example, round 2 then waits until the value reaches started + 6 before the kill.
    EXPECT_TRUE(eventually([&] { return (started = value_now()) > last_seen; }, 10s, 1ms));
    EXPECT_TRUE(eventually([&] { return value_now() >= started + 3 * round; }, 10s, 1ms));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must have died from the kill, not exited on its own with 3 or 127.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    auto parsed = SettingsEntries::parse(read_file(path), nullptr, false);
    ASSERT_TRUE(parsed.is_object()) << "size " << read_file(path).size();
    EXPECT_EQ(parsed["burst"]["padding"], padding);
    ASSERT_TRUE(parsed["burst"]["value"].is_number_integer());
    // Carried into the next round, so that the next child must save past this value.
    last_seen = parsed["burst"]["value"].get<long>();
  }
  EXPECT_GT(last_seen, 0);
  // Whatever the kills left beside the file goes when the store is opened.
  auto store = open_store(path);
  // The opened store reads the same last value the parent saw.
  EXPECT_EQ(store->get("burst")->at("value"), last_seen);
  // Opening removes whatever temporaries the killed children left beside the file.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"settings.json"});
}

}  // namespace
}  // namespace tessel::shell
