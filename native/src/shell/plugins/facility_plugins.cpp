/*
 * Connects the log, store and autostart plug-ins to their facilities through the plug-in hooks.
 */
#include "shell/plugins/facility_plugins.h"

#include "shell/app/application.h"
#include "shell/facilities/log_facility.h"
#include "shell/facilities/settings_store.h"

namespace tessel::shell {

Status<> LogPlugin::setup(Application& app) {
  const AppContext& context = app.context();
  return start_log_facility(app_log_settings(context.config.identifier, context.package.package_name));
}

void StorePlugin::on_exit() { save_all_stores(); }

Status<> AutostartPlugin::setup(Application&) {
  // A failed init leaves facility_ empty and fails setup with the facility's own error.
  auto facility = AutostartFacility::init(app_name_, args_);
  if (!facility) return fail(std::move(facility).error());
  facility_.emplace(std::move(*facility));
  return ok_unit;
}

// Answers false for any command while facility_ is empty, so the router reports the command as not
// found.
bool AutostartPlugin::handle(std::string_view command, const CommandCall&, Responder& reply) {
  // A plug-in whose setup failed is never registered, so the facility is there.
  return facility_ && handle_autostart_command(*facility_, command, reply);
}

}  // namespace tessel::shell
