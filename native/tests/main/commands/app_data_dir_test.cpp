// get_app_data_dir and get_current_clipboard, both answered on the calling thread.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "command_fixture.h"
#include "eventually.h"
#include "selection_owner.h"
#include "xvfb.h"

namespace tessel::test {
namespace {

using namespace std::chrono_literals;

// XDG_DATA_HOME wins over HOME, and .local/share is added only under HOME; the app folder name
// goes under either one. The reply is a JSON string, so a quote is escaped and bytes that are not
// UTF-8 are replaced. With neither variable set the call fails. Every case is answered before
// invoke_command returns.
TEST_F(CommandTest, GetAppDataDirRepliesTheFolderWithoutCreatingIt) {
  struct Case {
    const char* name;
    const char* data_home;
    const char* home;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"data home", "/srv/data", "/home/u", "\"/srv/data/com.tessel.dev\""},
      {"home only", nullptr, "/home/u", "\"/home/u/.local/share/com.tessel.dev\""},
      {"a quote in the path", "/srv/a\"b", "/home/u", "\"/srv/a\\\"b/com.tessel.dev\""},
      {"bytes that are no UTF-8", "/srv/caf\xE9", nullptr, "\"/srv/caf\xEF\xBF\xBD/com.tessel.dev\""},
      {"neither", nullptr, nullptr, "error: unknown path"},
  };
  for (const Case& c : cases) {
    ScopedEnv data("XDG_DATA_HOME", c.data_home);
    ScopedEnv home("HOME", c.home);
    const CommandOutcome outcome = invoke_command("get_app_data_dir");
    EXPECT_TRUE(outcome.answered_before_return) << c.name;
    EXPECT_EQ(reply_text(outcome), c.reply) << c.name;
  }
  // Under the fixture's own environment the reply is app_dir(), and the folder still does not
  // exist afterwards, so the command only works out the path.
  EXPECT_EQ(call_text("get_app_data_dir"), "\"" + app_dir().string() + "\"");
  EXPECT_FALSE(std::filesystem::exists(app_dir()));
}

TEST_F(CommandTest, GetCurrentClipboardRepliesTheTextOrTheClipboardError) {
  // A private X server keeps the clipboard to the owners this test creates.
  Xvfb xvfb("640x480x24");
  ScopedEnv display("DISPLAY", xvfb.display().c_str());
  const CommandOutcome empty = invoke_command("get_current_clipboard");
  EXPECT_TRUE(empty.answered_before_return);
  EXPECT_EQ(reply_text(empty),
            "error: The clipboard contents were not available in the requested format or the clipboard is empty.");
  {
    // An owner that offers only an image/png target gives the same error as no owner at all.
    SelectionOwner owner(xvfb.display(), {.targets = {"image/png"}, .data = "\x89PNG"});
    EXPECT_EQ(call_text("get_current_clipboard"),
              "error: The clipboard contents were not available in the requested format or the clipboard is empty.");
  }
  SelectionOwner owner(xvfb.display(), {.data = "copied \xE2\x82\xAC"});
  std::string text;
  // Polls every 50 ms for up to a second, because the new owner may not answer requests at once;
  // the first reply not starting with "error:" ends the wait.
  eventually([&] {  // until the owner serves
    text = call_text("get_current_clipboard");
    return text.rfind("error:", 0) != 0;
  }, 1s, 50ms);
  // The text comes back as a JSON string with its multi-byte UTF-8 unescaped.
  EXPECT_EQ(text, "\"copied \xE2\x82\xAC\"");
}

}  // namespace
}  // namespace tessel::test
