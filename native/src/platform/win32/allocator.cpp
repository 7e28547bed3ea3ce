#include "platform/allocator.h"

namespace tessel::platform {

// The process heap is already one pool shared by every thread.
void share_one_allocation_pool() {}

}  // namespace tessel::platform
