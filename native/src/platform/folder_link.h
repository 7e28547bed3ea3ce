// Links with UTF-8 names to folders whose own names are not UTF-8, for libraries that hold paths
// as Unicode text. Windows paths are UTF-16 and need none: only the Linux back end makes them.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace tessel::platform {

// A link named `name` to `folder`, whose path is UTF-8, inside a folder made for this run that only
// this user can reach ("<prefix>-<pid>-XXXXXX" under $XDG_RUNTIME_DIR when that is usable, else under
// the temp folder). Every link of a run shares that folder. The links outlive the run: helper
// processes that write after it ends still reach the real folder through them. Processes started
// after the folder is made carry its path in TESSEL_LINKS_FOLDER, which marks it in use.
Result<std::filesystem::path> utf8_folder_link(const std::filesystem::path& folder, std::string_view prefix,
                                               std::string_view name);

// Removes the link folders of earlier runs whose process, and every process started with the
// folder's mark, has ended: only folders of this user that hold nothing but links; the links are
// removed, never followed.
void remove_stale_utf8_folder_links(std::string_view prefix);

}  // namespace tessel::platform
