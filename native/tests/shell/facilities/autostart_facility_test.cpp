/*
 * Checks AutostartFacility inside a temporary home directory. init records the running executable
 * and the given arguments, and enable writes a desktop entry under .config/autostart.
 * handle_autostart_command answers is_enabled, enable and disable. It declines other names without
 * touching the responder, and turns filesystem failures into error replies.
 */
#include "shell/facilities/autostart_facility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "reply_capture.h"
#include "temp_home.h"

namespace tessel::shell {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempHome;
using test::write_file;

// Runs a page command and keeps its one reply.
std::optional<CommandReply> run(const AutostartFacility& facility, std::string_view command) {
  test::ReplyCapture capture;
  Responder reply = capture.responder();
  if (!handle_autostart_command(facility, command, reply)) return std::nullopt;
  EXPECT_FALSE(reply) << "a taken call moves its responder out";
  EXPECT_EQ(capture.count(), 1);
  if (!capture.answered()) return std::nullopt;
  return capture.reply();
}

class AutostartFacilityTest : public ::testing::Test {
 protected:
  fs::path entry() const { return dir_ / "home/.config/autostart/tessel.desktop"; }
  TempHome dir_;
};

TEST_F(AutostartFacilityTest, InitKeepsTheRunningExecutableAndTheArguments) {
  auto facility = AutostartFacility::init("tessel", {"--flag1", "--flag2"});
  ASSERT_TRUE(facility.ok()) << facility.error();
  EXPECT_EQ(facility->launcher().app_name, "tessel");
  // On Linux, /proc/self/exe links to the running program, so the facility must hold that path.
  EXPECT_EQ(facility->launcher().program, fs::read_symlink("/proc/self/exe"));
  EXPECT_EQ(facility->launcher().args, (std::vector<std::string>{"--flag1", "--flag2"}));

  ASSERT_TRUE(facility->enable().ok());
  // The Exec line quotes the program path and then lists the arguments, separated by spaces.
  EXPECT_NE(read_file(entry()).find("Exec=\"" + fs::read_symlink("/proc/self/exe").string() + "\" --flag1 --flag2\n"),
            std::string::npos);
}

TEST_F(AutostartFacilityTest, PageCommandsReply) {
  AutostartFacility facility({"tessel", "/opt/tessel/tessel", {"--flag1", "--flag2"}});
  struct Step {
    const char* command;
    nlohmann::json reply;
    bool entry_after;
  };
  // enable and disable can be repeated: a second enable still replies null with the entry in
  // place, and a second disable replies null with no entry.
  const Step steps[] = {
      {"is_enabled", false, false}, {"enable", nullptr, true},  {"is_enabled", true, true},
      {"enable", nullptr, true},    {"disable", nullptr, false}, {"is_enabled", false, false},
      {"disable", nullptr, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    auto answer = run(facility, step.command);
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->ok()) << answer->error();
    EXPECT_EQ(answer->value(), step.reply);
    EXPECT_EQ(fs::exists(entry()), step.entry_after);
  }
}

TEST_F(AutostartFacilityTest, OtherNamesAreNotTaken) {
  AutostartFacility facility({"tessel", "/opt/tessel/tessel", {}});
  // Only exact names are taken, so a change of case, a trailing space or an empty name is
  // declined.
  for (const char* name : {"Enable", "is_enabled ", "", "toggle"}) {
    bool called = false;
    Responder reply = [&](CommandReply) { called = true; };
    EXPECT_FALSE(handle_autostart_command(facility, name, reply)) << name;
    EXPECT_TRUE(reply);
    EXPECT_FALSE(called);
  }
}

TEST_F(AutostartFacilityTest, FailuresReplyTheirText) {
  AutostartFacility facility({"tessel", "/opt/tessel/tessel", {}});
  struct Case {
    const char* command;
    void (*arrange)(const fs::path& config);
  };
  // Each arrangement breaks one operation. A file stands where the autostart folder should be. A
  // folder stands where the entry file belongs, so it cannot be read as a file. A non-empty folder
  // at the entry path cannot be removed as a file.
  const Case cases[] = {
      {"enable", [](const fs::path& config) { write_file(config / "autostart", "not a folder"); }},
      {"is_enabled", [](const fs::path& config) { fs::create_directories(config / "autostart/tessel.desktop"); }},
      {"disable", [](const fs::path& config) { write_file(config / "autostart/tessel.desktop/inner", "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Each case arranges its own fresh home, so the arrangements do not add up across cases.
    TempHome dir;
    c.arrange(dir / "home/.config");
    auto answer = run(facility, c.command);
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->ok());
    EXPECT_FALSE(answer->error().empty());
  }
}

}  // namespace
}  // namespace tessel::shell
