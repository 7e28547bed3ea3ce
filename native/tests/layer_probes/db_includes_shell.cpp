// A db source reaching up into the shell: must not compile.
#include "shell/bridge/command.h"
