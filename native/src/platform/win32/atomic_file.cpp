#include "platform/atomic_file.h"

#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace tessel::platform {
namespace {

std::string error_text(const std::string& what, const std::filesystem::path& path, DWORD error) {
  auto name = path.u8string();
  return what + " " + std::string(name.begin(), name.end()) + ": error " + std::to_string(error);
}

}  // namespace

Status<> replace_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = path;
  temp += L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);

  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail(error_text("cannot create", temp, GetLastError()));
  auto abandon = [&](const char* what) {
    DWORD error = GetLastError();
    CloseHandle(file);
    DeleteFileW(temp.c_str());
    return fail(error_text(what, temp, error));
  };
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return abandon("cannot write");
    bytes.remove_prefix(written);
  }
  if (!FlushFileBuffers(file)) return abandon("cannot flush");
  CloseHandle(file);
  if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    return fail(error_text("cannot replace", path, error));
  }
  return ok_unit;
}

}  // namespace tessel::platform

#endif  // _WIN32
