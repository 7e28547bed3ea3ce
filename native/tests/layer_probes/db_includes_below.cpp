// A db source including its own layer and the ones it stands on: compiles.
#include "common/result.h"
#include "db/pool.h"
#include "platform/path_text.h"
