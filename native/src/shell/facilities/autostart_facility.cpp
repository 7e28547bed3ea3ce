/*
 * Holds the start-at-login launcher record and answers the page's "enable", "disable" and
 * "is_enabled" commands by calling the platform functions on that record and replying through the
 * call's responder.
 */
#include "shell/facilities/autostart_facility.h"

namespace tessel::shell {

// Fails with the platform's error text when the running executable's path cannot be found.
Result<AutostartFacility> AutostartFacility::init(std::string app_name, std::vector<std::string> args) {
  auto program = platform::current_executable_path();
  if (!program) return fail(std::move(program).error());
  return AutostartFacility({std::move(app_name), std::move(*program), std::move(args)});
}

void handle_autostart_enable(const AutostartFacility& facility, Responder reply) {
  auto done = facility.enable();
  // Each handler replies exactly once: the error's text, or else its value.
  if (!done) return reply(fail(std::move(done).error()));
  reply(nlohmann::json(nullptr));
}

void handle_autostart_disable(const AutostartFacility& facility, Responder reply) {
  auto done = facility.disable();
  if (!done) return reply(fail(std::move(done).error()));
  reply(nlohmann::json(nullptr));
}

void handle_autostart_is_enabled(const AutostartFacility& facility, Responder reply) {
  auto enabled = facility.is_enabled();
  if (!enabled) return reply(fail(std::move(enabled).error()));
  reply(nlohmann::json(*enabled));
}

// Only a known name moves reply out, so on false the caller may still answer it.
bool handle_autostart_command(const AutostartFacility& facility, std::string_view command, Responder& reply) {
  if (command == "enable") {
    handle_autostart_enable(facility, std::move(reply));
  } else if (command == "disable") {
    handle_autostart_disable(facility, std::move(reply));
  } else if (command == "is_enabled") {
    handle_autostart_is_enabled(facility, std::move(reply));
  } else {
    return false;
  }
  return true;
}

}  // namespace tessel::shell
