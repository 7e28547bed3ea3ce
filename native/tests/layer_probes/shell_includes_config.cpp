// A shell source reaching up into the program's configuration: must not compile.
#include "config/app_identifier.h"
