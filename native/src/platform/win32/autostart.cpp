// Start at login through the current user's Run key.
#include "platform/autostart.h"

#ifdef _WIN32

#include <windows.h>

#include "platform/registry_autostart.h"
#include "platform/win32/registry.h"

namespace tessel::platform {

// Starts from MAX_PATH units and doubles the buffer. GetModuleFileNameW returns the full buffer
// size when it cuts the name off, so only a shorter length means the whole path fitted.
Result<std::filesystem::path> current_executable_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return fail("cannot find the running executable: error " + std::to_string(GetLastError()));
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer);
    }
    buffer.resize(buffer.size() * 2);  // the path was cut off
  }
}

// Each call opens its own Win32Registry; the shared registry_* rules do the work, so these three
// only bind them to the real registry.
Status<> enable_autostart(const AutostartLauncher& launcher) {
  Win32Registry registry;
  return registry_enable_autostart(registry, launcher);
}

Status<> disable_autostart(const AutostartLauncher& launcher) {
  Win32Registry registry;
  return registry_disable_autostart(registry, launcher);
}

Result<bool> autostart_enabled(const AutostartLauncher& launcher) {
  Win32Registry registry;
  return registry_autostart_enabled(registry, launcher);
}

}  // namespace tessel::platform

#endif  // _WIN32
