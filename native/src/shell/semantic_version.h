// Semantic versions as text: "MAJOR.MINOR.PATCH[-PRE][+BUILD]".
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "shell/app_context.h"

namespace tessel::shell {

Result<SemanticVersion> parse_semantic_version(std::string_view text);

// "major.minor.patch", then "-pre" and "+build" when present.
std::string semantic_version_text(const SemanticVersion& version);

}  // namespace tessel::shell
