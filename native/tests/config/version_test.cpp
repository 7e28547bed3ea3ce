// The program's version has one source, the build; the page's package must name the same.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "common/version.h"

namespace tessel {
namespace {

TEST(Version, PackageJsonNamesTheBuildsVersion) {
  std::ifstream file(std::string(TESSEL_SOURCE_DIR) + "/package.json");
  ASSERT_TRUE(file) << "package.json not found";
  const nlohmann::json package = nlohmann::json::parse(file, nullptr, false);
  ASSERT_FALSE(package.is_discarded()) << "package.json is not JSON";
  ASSERT_TRUE(package.contains("version") && package["version"].is_string());
  EXPECT_EQ(package["version"].get<std::string>(), kAppVersion);
}

}  // namespace
}  // namespace tessel
