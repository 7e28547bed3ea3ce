#include "platform/known_folders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scoped_env.h"

namespace tessel::platform {
namespace {

using test::ScopedEnv;

TEST(KnownFolders, FollowXdgDataHomeThenHome) {
  struct Case {
    const char* xdg_data_home;
    const char* home;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/u", "/data/xdg"},
      {nullptr, "/home/u", "/home/u/.local/share"},
      {"", "/home/u", "/home/u/.local/share"},
      {"relative/dir", "/home/u", "/home/u/.local/share"},  // relative XDG paths are ignored
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg_data_home);
    ScopedEnv home("HOME", c.home);
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg_data_home ? c.xdg_data_home : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)"));
    auto roaming = roaming_app_data_folder();
    auto local = local_app_data_folder();
    ASSERT_EQ(roaming.has_value(), c.expected.has_value());
    ASSERT_EQ(local.has_value(), c.expected.has_value());
    if (c.expected) {
      EXPECT_EQ(roaming->string(), *c.expected);
      EXPECT_EQ(local->string(), *c.expected);
    }
  }
}

}  // namespace
}  // namespace tessel::platform
