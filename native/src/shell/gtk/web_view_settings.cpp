#include "shell/gtk/web_view_settings.h"

#include <cstdlib>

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

void set_web_process_environment() {
  // The page's script runs briefly, at load and on each action: the interpreter alone serves it,
  // and without the JIT compilers the web process holds about 8 MiB less.
  setenv("JSC_useJIT", "0", 0);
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
