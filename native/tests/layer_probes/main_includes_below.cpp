// A main source including every layer below it: compiles.
#include "common/result.h"
#include "config/generate_context.h"
#include "db/pool.h"
#include "platform/clipboard.h"
#include "shell/bridge/command.h"
