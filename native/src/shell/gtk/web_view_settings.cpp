#include "shell/gtk/web_view_settings.h"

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

}  // namespace tessel::shell::gtk
