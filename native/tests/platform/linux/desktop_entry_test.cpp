/*
 * Tests how Linux autostart is expressed as a desktop entry. desktop_exec_argument quotes one Exec
 * argument, and desktop_entry_disabled reads whether an entry's text switches it off.
 * enable_autostart, disable_autostart and autostart_enabled write, delete and inspect
 * tessel.desktop in the autostart folder under XDG_CONFIG_HOME or HOME/.config. The XdgAutostart
 * fixture gives each test a TempHome so files land in a scratch directory, and ScopedEnv sets or
 * unsets one variable for a scope.
 */
#include "platform/linux/desktop_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/autostart.h"
#include "scoped_env.h"
#include "temp_home.h"

namespace tessel::platform {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::ScopedEnv;
using test::write_file;

TEST(DesktopExecArgument, QuotesAndEscapesByTheDesktopEntryRules) {
  struct Case {
    std::string argument;
    bool always_quote;
    std::string exec;
  };
  // Expected values are raw literals, so every backslash in them is a real character. A quote,
  // backquote or dollar gets two backslashes before it and a percent sign is doubled. A real
  // newline or tab becomes the two characters backslash-n or backslash-t. Without always_quote,
  // only the argument with a space, the one with an apostrophe and the empty one gain quotes.
  const Case cases[] = {
      {"/usr/bin/tessel", true, R"("/usr/bin/tessel")"},
      {"/opt/My Apps/tessel", true, R"("/opt/My Apps/tessel")"},
      {R"(/opt/a"b)", true, R"("/opt/a\\"b")"},
      {"/opt/a`b", true, R"("/opt/a\\`b")"},
      {"/opt/a$HOME", true, R"("/opt/a\\$HOME")"},
      {R"(/opt/a\b)", true, R"("/opt/a\\\\b")"},  // four backslashes stand for one
      {"/opt/100%/tessel", true, R"("/opt/100%%/tessel")"},
      {"/opt/a\nb\tc", true, R"("/opt/a\nb\tc")"},
      {"--flag1", false, "--flag1"},
      {"two words", false, R"("two words")"},
      {"it's", false, R"("it's")"},
      {"", false, R"("")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktop_exec_argument(c.argument, c.always_quote), c.exec) << c.argument;
  }
}

TEST(DesktopEntry, DisabledByHiddenOrTheGnomeKey) {
  struct Case {
    const char* text;
    bool disabled;
  };
  // Only keys in the [Desktop Entry] group count, so commented lines and keys under a later group
  // are ignored. Spaces around '=', a trailing CR and a missing final newline are all accepted,
  // and empty text is not disabled.
  const Case cases[] = {
      {"[Desktop Entry]\nType=Application\nX-GNOME-Autostart-enabled=true\n", false},
      {"[Desktop Entry]\nExec=x\n", false},
      {"", false},
      {"[Desktop Entry]\nHidden=true\n", true},
      {"[Desktop Entry]\nHidden = true\r\n", true},
      {"[Desktop Entry]\nHidden=false\n", false},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", true},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false", true},  // no final line end
      {"[Desktop Entry]\n# Hidden=true\n", false},
      {"[Desktop Entry]\nExec=x\n[Desktop Action quit]\nHidden=true\n", false},  // other group
  };
  for (const Case& c : cases) EXPECT_EQ(desktop_entry_disabled(c.text), c.disabled) << c.text;
}

// The autostart folder inside a TempHome.
class XdgAutostart : public ::testing::Test {
 protected:
  // With XDG_CONFIG_HOME unset, these are the paths the entry is expected at, given the HOME that
  // TempHome sets up under dir_.
  fs::path folder() const { return dir_ / "home/.config/autostart"; }
  fs::path entry() const { return folder() / "tessel.desktop"; }
  // The default program holds a space, a quote, a backquote and a dollar, so a single launcher
  // exercises every escape the Exec line needs.
  AutostartLauncher launcher(fs::path program = "/opt/Tessel App/te\"ss`el$") const {
    return {"tessel", std::move(program), {"--flag1", "--flag2"}};
  }

  test::TempHome dir_;
};

TEST_F(XdgAutostart, EnableWritesTheEntry) {
  ASSERT_TRUE(enable_autostart(launcher()).ok());
  // The program is quoted and escaped, and each plain flag follows it unquoted after one space.
  EXPECT_EQ(read_file(entry()),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=tessel\n"
            "Exec=\"/opt/Tessel App/te\\\\\"ss\\\\`el\\\\$\" --flag1 --flag2\n"
            "X-GNOME-Autostart-enabled=true\n");
  // Written through a temporary file that is gone afterwards.
  std::vector<std::string> names;
  // After the write, the folder holds only the final name, so the temporary file used for writing
  // was renamed or removed.
  for (const auto& file : fs::directory_iterator(folder())) names.push_back(file.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"tessel.desktop"});
  EXPECT_EQ(autostart_enabled(launcher()).value(), true);
}

TEST_F(XdgAutostart, FallsBackToTheHomeConfigFolder) {
  // Unset, empty and relative XDG_CONFIG_HOME values all fall back to HOME/.config. The entry is
  // deleted after each pass so the next check sees a fresh write.
  for (const char* config : {static_cast<const char*>(nullptr), "", "relative/config"}) {
    ScopedEnv unset("XDG_CONFIG_HOME", config);
    ASSERT_TRUE(enable_autostart(launcher("/usr/bin/tessel")).ok());
    EXPECT_NE(read_file(entry()).find("Exec=\"/usr/bin/tessel\" --flag1 --flag2\n"), std::string::npos);
    fs::remove(entry());
  }
  // An absolute XDG_CONFIG_HOME takes precedence: the entry goes to its autostart subfolder and
  // nothing is written under HOME.
  ScopedEnv other("XDG_CONFIG_HOME", (dir_ / "elsewhere").c_str());
  ASSERT_TRUE(enable_autostart(launcher()).ok());
  EXPECT_TRUE(fs::exists(dir_ / "elsewhere/autostart/tessel.desktop"));
  EXPECT_FALSE(fs::exists(entry()));
}

TEST_F(XdgAutostart, EveryEnableRewritesTheEntry) {
  // A stale entry with Hidden=true reads as disabled. Enabling replaces the whole file, so the old
  // Exec and Hidden lines disappear.
  write_file(entry(), "[Desktop Entry]\nType=Application\nName=tessel\nExec=/old/place/tessel\nHidden=true\n");
  EXPECT_EQ(autostart_enabled(launcher()).value(), false);
  ASSERT_TRUE(enable_autostart(launcher("/new/place/tessel")).ok());
  EXPECT_EQ(read_file(entry()),
            "[Desktop Entry]\nType=Application\nName=tessel\n"
            "Exec=\"/new/place/tessel\" --flag1 --flag2\nX-GNOME-Autostart-enabled=true\n");
  EXPECT_EQ(autostart_enabled(launcher()).value(), true);
}

TEST_F(XdgAutostart, DisableRemovesTheEntry) {
  EXPECT_EQ(autostart_enabled(launcher()).value(), false);
  ASSERT_TRUE(enable_autostart(launcher()).ok());
  // An unrelated entry in the same folder must survive, because disable deletes only
  // tessel.desktop.
  write_file(folder() / "other.desktop", "[Desktop Entry]\n");
  ASSERT_TRUE(disable_autostart(launcher()).ok());
  EXPECT_FALSE(fs::exists(entry()));
  EXPECT_TRUE(fs::exists(folder() / "other.desktop"));
  EXPECT_EQ(autostart_enabled(launcher()).value(), false);
  // Disabling again succeeds, since a missing entry is not an error.
  EXPECT_TRUE(disable_autostart(launcher()).ok());  // nothing left to remove
}

TEST_F(XdgAutostart, FailuresAreReported) {
  // A regular file where the autostart folder belongs makes creating the folder fail.
  write_file(dir_ / "home/.config/autostart", "a file where the folder should be");
  EXPECT_FALSE(enable_autostart(launcher()).ok());

  AutostartLauncher escaping = launcher();
  // An empty name, or one that would climb out of the folder through "..", is refused by all three
  // operations.
  for (const char* name : {"", "..", "../evil"}) {
    escaping.app_name = name;
    EXPECT_FALSE(enable_autostart(escaping).ok()) << name;
    EXPECT_FALSE(disable_autostart(escaping).ok()) << name;
    EXPECT_FALSE(autostart_enabled(escaping).ok()) << name;
  }
  // With neither HOME nor XDG_CONFIG_HOME set, no folder can be chosen, so enabling fails.
  ScopedEnv no_home("HOME", nullptr);
  ScopedEnv no_config("XDG_CONFIG_HOME", nullptr);
  EXPECT_FALSE(enable_autostart(launcher()).ok());
}

TEST(CurrentExecutablePath, IsTheRunningProgram) {
  auto path = current_executable_path();
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_TRUE(path->is_absolute());
  // Expects this test binary's own file name, so the test passes only in the executable built
  // under that name.
  EXPECT_EQ(path->filename(), "test_platform_linux");
}

}  // namespace
}  // namespace tessel::platform
