// What the page in the main window may call: the default sets of the shell's core plug-ins, the
// settings store and start at login, for the app's own page only.
#include "config/generate_context.h"

namespace tessel::config {

using namespace shell;

CapabilitySource page_capability_source() {
  return {
      .context = {CallContext::Kind::local, ""},
      .windows = {"main"},
      .webviews = {},
      .permissions = {"core:default", "store:default", "autostart:default"},
  };
}

}  // namespace tessel::config
