// The application-data folders from the shell's known-folder registry.
#include "platform/known_folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace tessel::platform {
namespace {

std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id) {
  PWSTR wide = nullptr;
  const HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &wide);
  std::optional<std::filesystem::path> folder;
  if (SUCCEEDED(hr) && wide && wide[0] != L'\0') folder = std::filesystem::path(wide);
  CoTaskMemFree(wide);  // owed even when the call fails
  return folder;
}

}  // namespace

std::optional<std::filesystem::path> roaming_app_data_folder() {
  return known_folder(FOLDERID_RoamingAppData);
}

std::optional<std::filesystem::path> local_app_data_folder() {
  return known_folder(FOLDERID_LocalAppData);
}

std::optional<std::filesystem::path> cache_folder() { return local_app_data_folder(); }

}  // namespace tessel::platform
