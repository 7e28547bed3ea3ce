// The C library's allocator, set up once at the start of the process.
#pragma once

namespace tessel::platform {

// Makes every thread allocate from one shared pool. Left alone, each of the run times' many worker
// threads may get a pool of its own, which keeps what a finished command freed (a whole history
// reply) out of every other thread's reach. Call it first in main, before any thread starts.
void share_one_allocation_pool();

}  // namespace tessel::platform
