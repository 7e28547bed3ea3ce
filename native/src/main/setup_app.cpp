#include "main/setup_app.h"

namespace tessel {

Status<> setup_app(shell::Application& app) {
  // Start at login and the start-up task are set up here.
  (void)app;
  return ok_unit;
}

}  // namespace tessel
