// The program's command dispatcher: the page's calls that are not the shell's own.
#pragma once

#include "shell/bridge/command.h"

namespace tessel::app {

// Takes the calls it knows and answers them through their responder; returns whether it took it.
bool invoke_handler(shell::Invoke& invoke);

}  // namespace tessel::app
