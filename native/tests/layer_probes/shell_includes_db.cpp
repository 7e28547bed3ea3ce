// A shell source reaching across into db: must not compile (only main joins the two).
#include "db/pool.h"
