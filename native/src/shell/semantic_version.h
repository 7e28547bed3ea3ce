// Reads "MAJOR.MINOR.PATCH[-PRE][+BUILD]" into a SemanticVersion.
#pragma once

#include <string_view>

#include "common/result.h"
#include "shell/app_context.h"

namespace tessel::shell {

Result<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace tessel::shell
