/*
 * Table-driven tests of split_plugin_command, glob_matches and check_access. A small
 * PageCapability fixture grants test commands in three ways: to local calls from window "main", to
 * local calls from webviews matching "view-*", or to remote origins under a glob. One command is
 * both allowed and denied. check_access is then run over combinations of window, webview and
 * origin. It must return the grants that match, or nothing when access is refused.
 */
#include "shell/acl/access_check.h"

#include <gtest/gtest.h>

#include "shell/acl/glob.h"

namespace tessel::shell {
namespace {

// The plugin part ends at the first bar and the command part at the next one, so any further
// "|..." is dropped. Missing parts come back as empty strings, not as failures.
TEST(SplitPluginCommand, TakesThePluginUpToTheFirstBarAndTheCommandUpToTheNext) {
  struct Row {
    std::string_view name, plugin, command;
  };
  const Row rows[] = {
      {"plugin:window|title", "window", "title"},
      {"plugin:window|title|more", "window", "title"},
      {"plugin:window", "window", ""},
      {"plugin:window|", "window", ""},
      {"plugin:|title", "", "title"},
      {"plugin:", "", ""},
  };
  for (const Row& row : rows) {
    auto split = split_plugin_command(row.name);
    ASSERT_TRUE(split) << row.name;
    EXPECT_EQ(split->plugin, row.plugin) << row.name;
    EXPECT_EQ(split->command, row.command) << row.name;
  }
  // Only names starting with exactly lowercase "plugin:" split. Other casing, a leading space or a
  // bare name are treated as the app's own commands.
  for (std::string_view own : {"get_clipboard_history", "Plugin:window|title", "plugin", " plugin:window|title"}) {
    EXPECT_FALSE(split_plugin_command(own)) << own;
  }
}

TEST(GlobMatches, Table) {
  struct Row {
    std::string_view pattern, text;
    bool matches;
  };
  // The rows pin shell-style globbing. "*" matches any run, including an empty one. "?" matches
  // exactly one character. Brackets hold a set or range, with "!" negating it. A "]" right after
  // "[" is a literal, and an unclosed "[" matches itself.
  const Row rows[] = {
      {"main", "main", true},        {"main", "Main", false},     {"main", "main2", false},
      {"main", "mai", false},        {"main", "", false},         {"", "", true},
      {"*", "", true},               {"*", "anything", true},     {"main-*", "main-", true},
      {"main-*", "main-2", true},    {"main-*", "main", false},   {"*-x", "a-b-x", true},
      {"a*b*c", "axxbyyc", true},    {"a*b*c", "axxbyy", false},  {"?", "a", true},
      {"?", "", false},              {"w?n", "win", true},        {"[abc]x", "bx", true},
      {"[abc]x", "dx", false},       {"[a-c]", "b", true},        {"[!a-c]", "b", false},
      {"[!a-c]", "d", true},         {"[]]", "]", true},          {"[", "[", true},
      {"https://*.example.com/*", "https://app.example.com/page", true},
      {"https://*.example.com/*", "https://example.org/", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(glob_matches(row.pattern, row.text), row.matches) << row.pattern << " ~ " << row.text;
  }
}

PageCapability fixture() {
  PageCapability capability;
  // main_only admits only window "main", view_only admits any window whose webview matches
  // "view-*", and remote needs a remote origin matching the glob.
  CommandGrant main_only{{CallContext::Kind::local, ""}, {"main"}, {}, std::nullopt};
  CommandGrant view_only{{CallContext::Kind::local, ""}, {}, {"view-*"}, std::nullopt};
  CommandGrant remote{{CallContext::Kind::remote, "https://*.example.com/*"}, {"main"}, {}, std::nullopt};
  capability.allowed_commands["plugin:w|local"] = {main_only};
  capability.allowed_commands["plugin:w|view"] = {view_only};
  capability.allowed_commands["plugin:w|both"] = {main_only, remote};
  capability.allowed_commands["plugin:w|denied"] = {main_only};
  // The deny grant names only "view-*" webviews, yet the table still expects a call from window
  // and webview "main" on this key to be refused.
  capability.denied_commands["plugin:w|denied"] = {view_only};
  return capability;
}

TEST(CheckAccess, Table) {
  const PageCapability capability = fixture();
  // Local grants accept only the app origin: the rows refuse an empty origin and an origin that
  // adds a suffix after localhost.
  const std::string_view app(kAppOrigin), remote = "https://app.example.com/index";
  struct Row {
    std::string_view key, window, webview, origin;
    std::size_t grants;  // 0: refused
  };
  // Window names match case-sensitively. Webview patterns alone can grant. "both" matches through
  // whichever grant fits the origin. An unknown key and a key with an extra "|x" are refused, so
  // keys are looked up whole.
  const Row rows[] = {
      {"plugin:w|local", "main", "main", app, 1},
      {"plugin:w|local", "Main", "main", app, 0},
      {"plugin:w|local", "other", "main", app, 0},
      {"plugin:w|local", "main", "main", remote, 0},
      {"plugin:w|local", "main", "main", "", 0},
      {"plugin:w|local", "main", "main", "tessel://localhost.evil", 0},
      {"plugin:w|view", "any", "view-1", app, 1},
      {"plugin:w|view", "main", "main", app, 0},
      {"plugin:w|both", "main", "main", app, 1},
      {"plugin:w|both", "main", "main", remote, 1},
      {"plugin:w|both", "main", "main", "https://example.org/", 0},
      {"plugin:w|denied", "main", "main", app, 0},
      {"plugin:w|missing", "main", "main", app, 0},
      {"plugin:w|local|x", "main", "main", app, 0},
  };
  for (const Row& row : rows) {
    auto granted = check_access(capability, row.key, {row.window, row.webview, row.origin});
    // Labels every expectation below with the row's key, window and origin.
    SCOPED_TRACE(std::string(row.key) + " " + std::string(row.window) + " " + std::string(row.origin));
    if (row.grants == 0) {
      EXPECT_FALSE(granted);
    } else {
      ASSERT_TRUE(granted);
      EXPECT_EQ(granted->size(), row.grants);
    }
  }
}

TEST(CheckAccess, GrantedAnswersTheMatchingEntries) {
  const PageCapability capability = fixture();
  auto granted = check_access(capability, "plugin:w|both", {"main", "main", "https://app.example.com/"});
  ASSERT_TRUE(granted);
  ASSERT_EQ(granted->size(), 1u);
  // The answer holds pointers into the capability's own grant vectors, so the remote grant at
  // index 1 is found by address. Those pointers are only valid while the capability lives.
  EXPECT_EQ((*granted)[0], &capability.allowed_commands.at("plugin:w|both")[1]);
}

}  // namespace
}  // namespace tessel::shell
