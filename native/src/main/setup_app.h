// The setup hook: runs once the main window exists, before the page's first calls arrive.
#pragma once

#include "common/result.h"
#include "shell/app/application.h"

namespace tessel::app {

Status<> setup_app(shell::Application& app);

}  // namespace tessel::app
