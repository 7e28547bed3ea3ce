/*
 * Turns a native path into UTF-8 text: Windows wide strings through UTF-16 conversion, byte paths
 * elsewhere through UTF-8 repair.
 */
#include "platform/path_text.h"

#include "platform/utf.h"

namespace tessel::platform {

std::string path_text(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::wstring& wide = path.native();
  return utf16_to_utf8_lossy(std::u16string(wide.begin(), wide.end()));
#else
  return utf8_lossy(path.native());
#endif
}

}  // namespace tessel::platform
