// A platform source reaching up into the shell: must not compile.
#include "shell/facilities/log.h"
