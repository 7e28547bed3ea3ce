/*
 * Joins the roaming application-data folder with the identifier; fails with "unknown path" without
 * that folder.
 */
#include "shell/facilities/app_data_dir.h"

#include "platform/known_folders.h"

namespace tessel::shell {

Result<std::filesystem::path> app_data_dir(std::string_view identifier) {
  auto roaming = platform::roaming_app_data_folder();
  if (!roaming) return fail("unknown path");
  return *roaming / identifier;
}

}  // namespace tessel::shell
