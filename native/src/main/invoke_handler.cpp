#include "main/invoke_handler.h"

namespace tessel {

bool invoke_handler(shell::Invoke& invoke) {
  // The program's commands are matched here by name.
  (void)invoke;
  return false;
}

}  // namespace tessel
