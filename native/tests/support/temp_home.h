// A folder of its own for one test that HOME and the XDG folders point into while it lives.
#pragma once

#include "scoped_env.h"
#include "temp_dir.h"

namespace tessel::test {

class TempHome : public TempDir {
 private:
  ScopedEnv env_{xdg_environment()};
};

}  // namespace tessel::test
