// Replacing a file's whole content so that readers and crashes see the old file or the new one,
// never a mix or a truncated copy.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace tessel::platform {

// Writes bytes to a new file beside path, flushes it to the disk and renames it over path. The
// folder must exist. A symbolic link is followed: its target gets the content, through a new file
// in the target's folder, and the link stays. On failure the file is left as it was and the new
// file is removed. A file that takes no writes (its mode, or a read-only attribute) is not
// replaced: that fails as a write to it would.
Status<> replace_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// The same, except that when the folder takes no new file but the file itself is writable, the
// file is rewritten in place and flushed; a crash during that write can leave it partly written.
Status<> replace_file_content(const std::filesystem::path& path, std::string_view bytes);

// Removes the new files that replacing path left behind when its writer died before the rename
// (beside path and beside the target of a link); those of a writer still running are kept.
void remove_leftover_temporaries(const std::filesystem::path& path);

}  // namespace tessel::platform
