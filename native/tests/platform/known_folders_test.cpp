#include "platform/known_folders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scoped_env.h"

namespace tessel::platform {
namespace {

using test::ScopedEnv;

struct Folder {
  const char* variable;
  const char* fallback;  // under HOME
  std::optional<std::filesystem::path> (*resolve)();
};

// Roaming data, local state and caches each follow their own XDG variable, then HOME.
TEST(KnownFolders, FollowTheirXdgVariableThenHome) {
  const Folder folders[] = {
      {"XDG_DATA_HOME", "/.local/share", roaming_app_data_folder},
      {"XDG_STATE_HOME", "/.local/state", local_app_data_folder},
      {"XDG_CACHE_HOME", "/.cache", cache_folder},
  };
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<std::string> expected;  // "~" stands for HOME's fallback
  };
  const Case cases[] = {
      {"/xdg/dir", "/home/u", "/xdg/dir"},
      {nullptr, "/home/u", "~"},
      {"", "/home/u", "~"},
      {"relative/dir", "/home/u", "~"},  // relative XDG paths are ignored
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
      {nullptr, "relative/home", std::nullopt},
  };
  for (const Folder& folder : folders) {
    for (const Case& c : cases) {
      // The other folders' variables point elsewhere: each folder reads its own.
      ScopedEnv data("XDG_DATA_HOME", "/elsewhere/data");
      ScopedEnv state("XDG_STATE_HOME", "/elsewhere/state");
      ScopedEnv cache("XDG_CACHE_HOME", "/elsewhere/cache");
      ScopedEnv xdg(folder.variable, c.xdg);
      ScopedEnv home("HOME", c.home);
      SCOPED_TRACE(std::string(folder.variable) + "=" + (c.xdg ? c.xdg : "(unset)") +
                   " HOME=" + (c.home ? c.home : "(unset)"));
      const auto resolved = folder.resolve();
      ASSERT_EQ(resolved.has_value(), c.expected.has_value());
      if (c.expected) {
        EXPECT_EQ(resolved->string(), *c.expected == "~" ? std::string(c.home) + folder.fallback : *c.expected);
      }
    }
  }
}

}  // namespace
}  // namespace tessel::platform
