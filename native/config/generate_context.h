// The compiled-in configuration, made by native/config.
#pragma once

#include "shell/app_context.h"

namespace tessel::shell {

// Builds the record from compiled-in constants; touches no file.
AppContext generate_context();

}  // namespace tessel::shell
