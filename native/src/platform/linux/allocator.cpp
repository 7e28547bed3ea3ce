#include "platform/allocator.h"

#include <malloc.h>

namespace tessel::platform {

void share_one_allocation_pool() {
  // glibc gives threads arenas of their own under contention; one arena is enough for a program
  // whose threads seldom allocate at the same moment. A refusal leaves the defaults, which work.
  mallopt(M_ARENA_MAX, 1);
}

}  // namespace tessel::platform
