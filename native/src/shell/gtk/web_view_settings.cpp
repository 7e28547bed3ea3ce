#include "shell/gtk/web_view_settings.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/known_folders.h"

namespace tessel::shell::gtk {

WebKitSettings* new_web_view_settings() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // A page of cards gains nothing from compositing layers; drawn without them it needs less
  // than half the memory and paints sooner, and looks the same.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

void set_web_process_environment(std::string_view identifier) {
  // The page's script runs briefly, at load and on each action: the interpreter alone serves it,
  // and without the JIT compilers the web process holds about 8 MiB less.
  setenv("JSC_useJIT", "0", 0);
  // An empty or relative XDG folder counts as unset here; without it GLib, Mesa and the web
  // processes would make their folders relative to the working folder.
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    if (const char* value = std::getenv(name); value && value[0] != '/') unsetenv(name);
  }
  // Mesa keeps its shader cache in $XDG_CACHE_HOME itself (or in the working folder when that is
  // relative); it belongs in the program's own cache folder, or nowhere when there is none.
  // A folder the user chose under either name stays.
  if (std::getenv("MESA_SHADER_CACHE_DIR") || std::getenv("MESA_GLSL_CACHE_DIR")) return;
  if (const auto cache = platform::cache_folder()) {
    const std::filesystem::path folder = *cache / identifier;
    const std::string dir = folder.string();
    std::error_code ignored;  // Mesa makes only the last folder; without it, it caches nothing
    std::filesystem::create_directories(folder, ignored);
    setenv("MESA_SHADER_CACHE_DIR", dir.c_str(), 0);
    setenv("MESA_GLSL_CACHE_DIR", dir.c_str(), 0);
  } else {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    setenv("MESA_GLSL_CACHE_DISABLE", "true", 0);
  }
}

WebKitWebContext* new_web_context(WebKitWebsiteDataManager* data) {
  // A web process measures its own memory at every poll by reading all of /proc/self/smaps, its
  // only work while the page is idle. The system's memory pressure still reaches it at once
  // through the monitor in this process; the poll only catches the page outgrowing its limit,
  // which a page of cards does not do in minutes.
  WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_poll_interval(memory, 600);
  auto* context = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, "memory-pressure-settings", memory, nullptr));
  webkit_memory_pressure_settings_free(memory);
  return context;
}

}  // namespace tessel::shell::gtk
