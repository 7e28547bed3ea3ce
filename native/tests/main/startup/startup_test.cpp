// The real program's start: the data folder, the history database, the settings file, start at
// login, the log file, the clipboard watcher, and the start-up failures with their exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "db/trigger_limit.h"
#include "child_process.h"
#include "db_file.h"
#include "eventually.h"
#include "main/startup_task.h"
#include "program_run.h"
#include "selection_owner.h"
#include "x_clipboard.h"

namespace tessel::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string schema(DbFile& db) {
  return db.text("SELECT group_concat(type || ' ' || name || ': ' || sql, char(10)) FROM "
                 "(SELECT * FROM sqlite_master ORDER BY name)");
}

// The names in a folder, journal files aside.
std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with("-journal")) names.insert(name);
  }
  return names;
}

std::string last_line(const std::string& text) {
  std::string trimmed = text;
  if (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  const std::size_t at = trimmed.rfind('\n');
  return at == std::string::npos ? trimmed : trimmed.substr(at + 1);
}

TEST(FirstStart, CreatesTheDataFolderDatabaseSettingsAutostartEntryAndAnEmptyLog) {
  ProgramRun run;
  run.start();
  ASSERT_TRUE(eventually([&] { return run.stored_limit() == 100; }, 60s)) << run.err();

  ASSERT_TRUE(fs::is_regular_file(run.data_dir() / "tessel.db"));
  {
    DbFile db(run.data_dir() / "tessel.db");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'clipboard'"), 1);
    EXPECT_NE(db.text("SELECT sql FROM sqlite_master WHERE name = 'cleanup_old_clipboard'").find("> 100;"),
              std::string::npos);
    EXPECT_EQ(db.text("SELECT version || ' ' || description || ' ' || success FROM tessel_migrations"),
              "1 initialize clipboard table 1");
  }
  EXPECT_EQ(read_file(run.data_dir() / "settings.json"), "{\n  \"trigger_limit\": {\n    \"value\": 100\n  }\n}");

  // The executable's path, quoted, and the two arguments.
  const std::string exec = "Exec=\"" + fs::canonical(TESSEL_BINARY).string() + "\" --flag1 --flag2\n";
  EXPECT_NE(read_file(run.autostart_entry()).find(exec), std::string::npos) << read_file(run.autostart_entry());

  // The log beside the web view's profile in the local folder; the data folder holds the two files.
  const fs::path log = run.state_dir() / "logs/tessel.log";
  ASSERT_TRUE(fs::is_regular_file(log));
  EXPECT_EQ(fs::file_size(log), 0u);
  EXPECT_EQ(entries(run.data_dir()), (std::set<std::string>{"settings.json", "tessel.db"}));

  EXPECT_EQ(run.close(), std::optional<int>(0)) << run.err();
  EXPECT_EQ(run.out(), "");  // the level filter is off: no record on standard output
  EXPECT_EQ(fs::file_size(log), 0u);
}

std::string limit_file(int limit) {
  return "{\n  \"trigger_limit\": {\n    \"value\": " + std::to_string(limit) + "\n  }\n}";
}

TEST(SecondStart, LeavesTheSchemaAndEntriesAndStoresTheLimitTheTriggerHolds) {
  ProgramRun run;
  run.start();
  ASSERT_TRUE(eventually([&] { return run.stored_limit() == 100; }, 60s)) << run.err();
  ASSERT_EQ(run.close(), std::optional<int>(0)) << run.err();

  // Ten entries, then the user set the limit to 7 in the last run; the file still says 100, as
  // an earlier build left it.
  std::string before;
  {
    DbFile db(run.data_dir() / "tessel.db");
    for (int i = 0; i < 10; ++i) {
      db.exec("INSERT INTO clipboard (content, created_at) VALUES ('row " + std::to_string(i) + "', '2025-01-" +
              (i < 9 ? "0" : "") + std::to_string(i + 1) + " 00:00:00')");
    }
    db.exec("DROP TRIGGER cleanup_old_clipboard;" + db::trigger_definition(7));
    before = schema(db);
  }
  write_file(run.data_dir() / "settings.json", limit_file(100));

  run.start();
  ASSERT_TRUE(eventually([&] { return run.stored_limit() == 7; }, 60s)) << run.err() << read_file(run.data_dir() / "settings.json");
  EXPECT_EQ(read_file(run.data_dir() / "settings.json"), limit_file(7));
  {
    DbFile db(run.data_dir() / "tessel.db");
    EXPECT_EQ(schema(db), before);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM tessel_migrations"), 1);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM clipboard"), 10);  // the start deletes nothing
    // The trigger still enforces the limit the user set: one oldest entry per insert.
    db.exec("INSERT INTO clipboard (content, created_at) VALUES ('row 10', '2025-02-01 00:00:00')");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM clipboard"), 10);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM clipboard WHERE content = 'row 0'"), 0);
  }
  ASSERT_EQ(run.close(), std::optional<int>(0)) << run.err();

  // Without the trigger the default limit is stored.
  {
    DbFile db(run.data_dir() / "tessel.db");
    db.exec("DROP TRIGGER cleanup_old_clipboard");
  }
  run.start();
  ASSERT_TRUE(eventually([&] { return run.stored_limit() == 100; }, 60s)) << run.err();
  {
    DbFile db(run.data_dir() / "tessel.db");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), 0);
  }
  EXPECT_EQ(run.close(), std::optional<int>(0)) << run.err();
}

TEST(ClipboardWatcher, RecordsTheTextFoundAtStartThenEachNewCopyAndTouchesARepeat) {
  ProgramRun run;
  put_on_x_clipboard(run.x().display(), "copied before start");
  run.start();
  const fs::path file = run.data_dir() / "tessel.db";
  ASSERT_TRUE(eventually([&] { return run.stored_limit() == 100; }, 60s)) << run.err();
  DbFile db(file);
  auto rows = [&] { return db.scalar("SELECT count(*) FROM clipboard"); };
  ASSERT_TRUE(eventually([&] { return rows() == 1; }, 10s));
  EXPECT_EQ(db.text("SELECT content || '|' || type FROM clipboard WHERE id = 1"), "copied before start|text");

  // Times are kept to the second: the first entry is dated a minute back so that a touch shows.
  db.exec("UPDATE clipboard SET created_at = datetime(created_at, '-1 minute'), "
          "updated_at = datetime(updated_at, '-1 minute') WHERE id = 1");
  put_on_x_clipboard(run.x().display(), "B, copied while running");
  ASSERT_TRUE(eventually([&] { return rows() == 2; }, 5s));
  EXPECT_EQ(db.text("SELECT content FROM clipboard WHERE id = 2"), "B, copied while running");

  put_on_x_clipboard(run.x().display(), "copied before start");
  ASSERT_TRUE(eventually([&] { return db.scalar("SELECT updated_at > created_at FROM clipboard WHERE id = 1") == 1; },
                         5s));
  EXPECT_EQ(rows(), 2);  // the same row, touched
  EXPECT_EQ(db.scalar("SELECT updated_at > created_at FROM clipboard WHERE id = 2"), 0);
  EXPECT_EQ(run.close(), std::optional<int>(0)) << run.err();
}

TEST(Logging, WithTheLevelOffFailedInsertsReachNoOutput) {
  ProgramRun run;
  run.start();
  ASSERT_TRUE(eventually([&] { return run.stored_limit() == 100; }, 60s)) << run.err();
  {
    DbFile db(run.data_dir() / "tessel.db");
    db.exec("DROP TABLE clipboard");  // every insert fails from here on
  }
  // The watcher reads the text, fails to insert it and reads it again on its next pass: the
  // second request for the text comes after the failed insert.
  SelectionOwner owner(run.x().display(), {.data = "never recorded"});
  const auto text_requests = [&] {
    const std::vector<std::string> requests = owner.requests();
    return std::count(requests.begin(), requests.end(), "UTF8_STRING");
  };
  ASSERT_TRUE(eventually([&] { return text_requests() >= 2; }, 10s));
  EXPECT_EQ(run.close(), std::optional<int>(0)) << run.err();
  EXPECT_EQ(run.out(), "");
  EXPECT_EQ(read_file(run.state_dir() / "logs/tessel.log"), "");
}

struct FailureCase {
  std::string name;
  std::function<void(const ProgramRun&)> prepare;
  std::function<std::string(const ProgramRun&)> line;  // the last line on standard error
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StartUpFailure : public testing::TestWithParam<FailureCase> {};

constexpr const char* kSettingsLimit7 = "{\n  \"trigger_limit\": {\n    \"value\": 7\n  }\n}";

TEST_P(StartUpFailure, WritesOneLineAndExitsWithOneLeavingTheSettingsAlone) {
  const FailureCase& c = GetParam();
  ProgramRun run;
  c.prepare(run);
  const bool had_settings = fs::is_regular_file(run.data_dir() / "settings.json");
  run.start();
  EXPECT_EQ(run.wait(60s), std::optional<int>(1)) << run.err();
  EXPECT_EQ(last_line(run.err()), c.line(run)) << run.err();
  EXPECT_EQ(run.err().back(), '\n');
  if (had_settings) {
    EXPECT_EQ(read_file(run.data_dir() / "settings.json"), kSettingsLimit7);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpFailure,
    testing::Values(
        FailureCase{"NotADatabase",
                    [](const ProgramRun& run) {
                      write_file(run.data_dir() / "tessel.db", std::string(4096, 'x'));
                      write_file(run.data_dir() / "settings.json", kSettingsLimit7);
                    },
                    [](const ProgramRun&) {
                      return std::string(
                          "Failed to initialize database: error returned from database: (code: 26) file is not a "
                          "database");
                    }},
        FailureCase{"DataFolderIsAFile",
                    [](const ProgramRun& run) { write_file(run.data_dir(), "a file where the data folder belongs"); },
                    [](const ProgramRun&) {
                      return std::string(
                          "Failed to initialize database: error with configuration: Failed to create app data dir: "
                          "Not a directory");
                    }},
        FailureCase{"SettingsFileIsAFolder",
                    [](const ProgramRun& run) { fs::create_directories(run.data_dir() / "settings.json"); },
                    [](const ProgramRun& run) {
                      return "Failed to initialize store: invalid store path \"" +
                             (run.data_dir() / "settings.json").string() + "\": Is a directory";
                    }}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The log facility starts while the shell is built: a blocked local folder stops the build, and
// the process ends at once after one whole line, before the start-up task touches the data folder.
TEST(StartUpFailure, ABlockedLocalFolderStopsTheShellsBuild) {
  ProgramRun run;
  write_file(run.state_dir(), "a file where the local folder belongs");
  run.start();
  const auto code = run.wait(60s);
  ASSERT_TRUE(code.has_value());
  EXPECT_NE(*code, 0);
  EXPECT_NE(*code, 1);
  EXPECT_EQ(last_line(run.err()), "error while running tessel application: plugin log failed to set up: Failed to "
                                  "create the log directory " + (run.state_dir() / "logs").string() +
                                      ": Not a directory")
      << run.err();
  ASSERT_FALSE(run.err().empty());
  EXPECT_EQ(run.err().back(), '\n');
  EXPECT_FALSE(fs::exists(run.data_dir()));
}

// An empty or relative XDG value counts as unset: the folders fall back to HOME's, and nothing is
// created relative to the working folder.
TEST(XdgFolders, EmptyOrRelativeValuesFallBackToHome) {
  for (const std::string value : {"", "relative"}) {
    SCOPED_TRACE("XDG value \"" + value + "\"");
    ProgramRun run;
    const fs::path home = run.dir() / "other-home";
    run.start({"HOME=" + home.string(), "XDG_DATA_HOME=" + value, "XDG_STATE_HOME=" + value,
               "XDG_CACHE_HOME=" + value});
    const fs::path settings = home / ".local/share/com.tessel.dev/settings.json";
    ASSERT_TRUE(eventually([&] { return fs::exists(settings); }, 60s)) << run.err();
    EXPECT_TRUE(fs::is_regular_file(home / ".local/share/com.tessel.dev/tessel.db"));
    EXPECT_TRUE(fs::is_regular_file(home / ".local/state/com.tessel.dev/logs/tessel.log"));
    // The web view makes its cache folder once it loads the page.
    EXPECT_TRUE(eventually([&] { return fs::is_directory(home / ".cache/com.tessel.dev"); }, 30s));
    // The graphics driver's shader cache goes inside it too, not beside it.
    EXPECT_TRUE(eventually([&] { return fs::is_directory(home / ".cache/com.tessel.dev/mesa_shader_cache"); }, 30s));
    EXPECT_EQ(run.close(), std::optional<int>(0)) << run.err();
    EXPECT_EQ(entries(home / ".cache"), std::set<std::string>{"com.tessel.dev"});
    EXPECT_EQ(entries(run.dir().path()), (std::set<std::string>{"home", "other-home", "stderr.txt", "stdout.txt"}));
  }
}

// Overrides whose values name folders relative to the run's own folder, an empty value kept.
std::vector<std::string> under(const ProgramRun& run, const std::vector<std::string>& overrides) {
  const std::string root = run.dir().path().string() + "/";
  std::vector<std::string> out;
  for (const std::string& o : overrides) {
    const std::size_t eq = o.find('=');
    out.push_back(eq + 1 == o.size() ? o : o.substr(0, eq + 1) + root + o.substr(eq + 1));
  }
  return out;
}

// What in `links` is not a folder of nothing but links: the run's link folders stay after it ends,
// and anything else there is data that missed its real folder.
std::vector<fs::path> not_links(const fs::path& links) {
  std::vector<fs::path> found;
  for (const auto& folder : fs::directory_iterator(links)) {
    if (!folder.is_directory() || folder.is_symlink()) {
      found.push_back(folder.path());
      continue;
    }
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      if (!entry.is_symlink()) found.push_back(entry.path());
    }
  }
  return found;
}

// "com.tessel.dev-<pid>-XXXXXX".
bool is_link_folder_name(const std::string& name) {
  const std::string prefix = "com.tessel.dev-";
  if (!name.starts_with(prefix) || name.size() < prefix.size() + 8 || name[name.size() - 7] != '-') return false;
  const std::string pid = name.substr(prefix.size(), name.size() - 7 - prefix.size());
  return std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A folder name that is not UTF-8, which WebKitGTK cannot take, reaches it through a link with a
// UTF-8 name in a private folder made for the run: the web view's profile and caches land in the
// folders themselves and nothing in the working folder. The links outlive the run, so that what
// WebKit's helper processes write after the program ends still lands in the real folders.
TEST(XdgFolders, ANameThatIsNotUtf8GetsTheWebViewsFoldersThroughALinkMadeForTheRun) {
  struct Case {
    const char* name;
    std::vector<std::string> overrides;  // relative to the test's folder
    const char* top;                     // the working folder's entry the case adds
    const char* state;                   // the web view's profile folder
    const char* cache;                   // its cache folder
    const char* links;                   // where the run's link folder goes
    std::set<std::string> linked;        // the links in it
  };
  const std::vector<Case> cases = {
      {"home",
       {"HOME=h\xFF", "XDG_DATA_HOME=", "XDG_STATE_HOME=", "XDG_CACHE_HOME=", "XDG_RUNTIME_DIR=run"},
       "h\xFF", "h\xFF/.local/state/com.tessel.dev", "h\xFF/.cache/com.tessel.dev", "run", {"cache", "profile"}},
      {"state folder", {"XDG_STATE_HOME=state-\xC3\x28", "XDG_RUNTIME_DIR=run"}, "state-\xC3\x28",
       "state-\xC3\x28/com.tessel.dev", "home/.cache/com.tessel.dev", "run", {"profile"}},
      {"cache folder", {"XDG_CACHE_HOME=cache-\xED\xA0\x80", "XDG_RUNTIME_DIR=run"}, "cache-\xED\xA0\x80",
       "home/.local/state/com.tessel.dev", "cache-\xED\xA0\x80/com.tessel.dev", "run", {"cache"}},
      // No runtime folder: the temp folder holds the link.
      {"home, temp folder", {"HOME=h\xFF", "XDG_STATE_HOME=", "XDG_RUNTIME_DIR=", "TMPDIR=run"}, "h\xFF",
       "h\xFF/.local/state/com.tessel.dev", "home/.cache/com.tessel.dev", "run", {"profile"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    const fs::path links = run.dir() / c.links;
    fs::create_directories(links);
    fs::permissions(links, fs::perms(0700));
    run.start(under(run, c.overrides));

    // The web view makes its storage and cache folders once it loads the page; the names are the
    // ones it makes under folders with UTF-8 names.
    for (const fs::path& made : {run.dir() / c.state / "storage", run.dir() / c.state / "mediakeys",
                                 run.dir() / c.cache / "WebKitCache", run.dir() / c.cache / "CacheStorage"}) {
      EXPECT_TRUE(eventually([&] { return fs::is_directory(made); }, 60s)) << made << "\n" << run.err();
    }
    // One folder of links for the run, that only this user can reach, each link to its real folder.
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(links)) folders.push_back(entry.path());
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_TRUE(is_link_folder_name(folders[0].filename().string())) << folders[0];
    EXPECT_EQ(fs::status(folders[0]).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(entries(folders[0]), c.linked);
    for (const std::string& link : c.linked) {
      EXPECT_TRUE(fs::is_symlink(folders[0] / link)) << link;
      EXPECT_TRUE(fs::equivalent(folders[0] / link, run.dir() / (link == "cache" ? c.cache : c.state))) << link;
    }
    EXPECT_EQ(run.err().find("keeps no data"), std::string::npos) << run.err();

    EXPECT_EQ(run.close(), std::optional<int>(0)) << run.err();
    EXPECT_EQ(not_links(links), std::vector<fs::path>{});
    EXPECT_EQ(entries(links), std::set<std::string>{folders[0].filename().string()});
    EXPECT_EQ(entries(run.dir().path()),
              (std::set<std::string>{"home", "run", "stderr.txt", "stdout.txt", c.top}));
  }
}

// The id of a process that has ended.
pid_t ended_process() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid;
}

// A start removes the link folders of earlier runs whose process has ended, and only those: their
// links go, never what they lead to; a folder of a running process or of a helper still running,
// one that holds more than links, one of another name and a link in the folder's place all stay.
TEST(XdgFolders, AStartRemovesTheLinkFoldersOfEndedRunsThatHoldNothingButLinks) {
  ProgramRun run;
  const fs::path links = run.dir() / "run";
  fs::create_directories(links);
  fs::permissions(links, fs::perms(0700));
  const std::vector<std::string> overrides = under(run, {"XDG_STATE_HOME=state-\xC3\x28", "XDG_RUNTIME_DIR=run"});
  const fs::path profile = run.dir() / "state-\xC3\x28/com.tessel.dev";
  run.start(overrides);
  ASSERT_TRUE(eventually([&] { return fs::is_directory(profile / "storage"); }, 60s)) << run.err();
  ASSERT_EQ(run.close(), std::optional<int>(0)) << run.err();
  const std::set<std::string> first = entries(links);
  ASSERT_EQ(first.size(), 1u);

  // Folders of other runs: a target with data that the links of an ended run lead to.
  const fs::path target = run.dir() / "target";
  fs::create_directories(target / "storage");
  write_file(target / "storage/kept.txt", "data");
  const std::string ended = "com.tessel.dev-" + std::to_string(ended_process());
  const std::string running = "com.tessel.dev-" + std::to_string(getpid());
  struct Folder {
    std::string name;
    std::function<void(const fs::path&)> fill;
    bool stays;
  };
  const std::vector<Folder> others = {
      {ended + "-aaaaaa", [&](const fs::path& f) { fs::create_directory_symlink(target, f / "profile"); }, false},
      {ended + "-bbbbbb", [](const fs::path&) {}, false},
      {running + "-cccccc", [&](const fs::path& f) { fs::create_directory_symlink(target, f / "profile"); }, true},
      {ended + "-dddddd", [](const fs::path& f) { fs::create_directories(f / "profile/storage"); }, true},
      {ended + "-eeeeee",
       [&](const fs::path& f) {
         fs::create_directory_symlink(target, f / "profile");
         write_file(f / "stray.txt", "data");
       },
       true},
      {"other-" + std::to_string(ended_process()) + "-ffffff", [](const fs::path&) {}, true},
  };
  std::set<std::string> kept;
  for (const Folder& other : others) {
    fs::create_directory(links / other.name);
    other.fill(links / other.name);
    if (other.stays) kept.insert(other.name);
  }
  // A helper process the ended run started, still running, carries the folder's mark.
  const std::string helped = ended + "-hhhhhh";
  fs::create_directory(links / helped);
  fs::create_directory_symlink(target, links / helped / "profile");
  kept.insert(helped);
  const std::string mark = "TESSEL_LINKS_FOLDER=" + (links / helped).string();
  ChildProcess helper({"/bin/sleep", "infinity"}, {{"TESSEL_LINKS_FOLDER", (links / helped).string()}},
                      run.dir() / "helper.txt");
  ASSERT_TRUE(eventually(
      [&] {
        return read_file("/proc/" + std::to_string(helper.pid()) + "/environ").find(mark + '\0') != std::string::npos;
      },
      10s));
  // A link in a folder's place, to a folder of nothing but links: neither is touched.
  const fs::path elsewhere = run.dir() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(target, elsewhere / "profile");
  fs::create_directory_symlink(elsewhere, links / (ended + "-gggggg"));
  kept.insert(ended + "-gggggg");

  run.start(overrides);
  // The second run's own folder appears once the earlier ones are gone.
  const auto made = [&] {
    std::set<std::string> names = entries(links);
    for (const std::string& name : kept) names.erase(name);
    return names;
  };
  ASSERT_TRUE(eventually([&] { const auto names = made(); return names.size() == 1 && !first.contains(*names.begin()); }, 60s))
      << run.err();
  EXPECT_EQ(run.close(), std::optional<int>(0)) << run.err();

  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(links / name))) << name;
  EXPECT_EQ(made().size(), 1u);
  EXPECT_EQ(read_file(target / "storage/kept.txt"), "data");
  EXPECT_TRUE(fs::is_symlink(elsewhere / "profile"));
  EXPECT_TRUE(fs::is_directory(profile / "storage"));
}

// With nowhere to make a link, the web view keeps no data in this run and says so; the rest of the
// program uses the folder and nothing lands in the working folder.
TEST(XdgFolders, ANameThatIsNotUtf8WithNowhereToLinkKeepsTheWebViewOutOfTheWorkingFolder) {
  ProgramRun run;
  run.start(under(run, {"HOME=h\xFF", "XDG_DATA_HOME=", "XDG_STATE_HOME=", "XDG_CACHE_HOME=",
                        "XDG_RUNTIME_DIR=missing", "TMPDIR=missing"}));
  const std::string line = "The web view keeps no data in this run: WebKitGTK cannot use the folder " +
                           run.dir().path().string() +
                           "/h\xEF\xBF\xBD/.local/state/com.tessel.dev, whose name is not UTF-8 (no runtime or "
                           "temp folder)\n";
  ASSERT_TRUE(eventually([&] { return run.err().find(line) != std::string::npos; }, 60s)) << run.err();
  const fs::path data = run.dir() / "h\xFF/.local/share/com.tessel.dev";
  ASSERT_TRUE(eventually([&] { return fs::exists(data / "settings.json"); }, 60s)) << run.err();
  EXPECT_TRUE(fs::is_regular_file(data / "tessel.db"));
  EXPECT_EQ(run.close(), std::optional<int>(0)) << run.err();
  EXPECT_EQ(entries(run.dir().path()), (std::set<std::string>{"h\xFF", "home", "stderr.txt", "stdout.txt"}));
  for (const auto& entry : fs::recursive_directory_iterator(run.dir().path())) {
    EXPECT_NE(entry.path().filename(), "WebKitCache") << entry.path();
    EXPECT_NE(entry.path().filename(), "storage") << entry.path();
  }
}

// A settings file the user made read-only stays as it is across a start and an exit, as a write
// to it would fail; the program runs on.
TEST(SettingsFile, OneMadeReadOnlyIsLeftAsItIs) {
  ProgramRun run;
  const fs::path settings = run.data_dir() / "settings.json";
  fs::create_directories(run.data_dir());
  const std::string mine = "{\"trigger_limit\": {\"value\": 30}, \"mine\": true}";
  write_file(settings, mine);
  fs::permissions(settings, fs::perms(0444));
  struct stat before {};
  ASSERT_EQ(stat(settings.c_str(), &before), 0);

  run.start_bound_by_file_modes();
  ASSERT_TRUE(eventually([&] { return fs::is_regular_file(run.data_dir() / "tessel.db"); }, 60s)) << run.err();
  EXPECT_EQ(run.close(), std::optional<int>(0)) << run.err();  // the exit saves every store once more

  EXPECT_EQ(read_file(settings), mine);
  struct stat after {};
  ASSERT_EQ(stat(settings.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(entries(run.data_dir()), (std::set<std::string>{"settings.json", "tessel.db"}));
}

// The database step on its own, in a child process: its line for a data folder it cannot create.
TEST(StartUpTask, ADataFolderThatCannotBeCreatedEndsWithItsLineAndExitCodeOne) {
  TempDir dir;
  write_file(dir / "home/.local/share/com.tessel.dev", "a file where the data folder belongs");
  ChildProcess task([] { app::startup_task(); }, dir.xdg_environment(), dir / "output.txt");
  EXPECT_EQ(task.wait(30s), std::optional<int>(1));
  EXPECT_EQ(read_file(dir / "output.txt"),
            "Failed to initialize database: error with configuration: Failed to create app data dir: Not a directory\n");
  EXPECT_FALSE(fs::exists(dir / "home/.local/share/settings.json"));
}

}  // namespace
}  // namespace tessel::test
