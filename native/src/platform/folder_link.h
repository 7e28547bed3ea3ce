// Links with UTF-8 names to folders whose own names are not UTF-8, for libraries that hold paths
// as Unicode text. Windows paths are UTF-16 and need none: only the Linux back end makes them.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace tessel::platform {

// A link named `name` to `folder`, whose path is UTF-8, inside a folder made for this run that only
// this user can reach ("<prefix>-XXXXXX" under $XDG_RUNTIME_DIR when that is usable, else under the
// temp folder). Every link of a run shares that folder.
Result<std::filesystem::path> utf8_folder_link(const std::filesystem::path& folder, std::string_view prefix,
                                               std::string_view name);

// Removes this run's links and their folder; the folders they lead to stay.
void remove_utf8_folder_links();

}  // namespace tessel::platform
