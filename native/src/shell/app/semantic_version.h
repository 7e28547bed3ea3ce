// Semantic versions as text: "MAJOR.MINOR.PATCH[-PRE][+BUILD]".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tessel::shell {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;
  std::string build;
  bool operator==(const SemanticVersion&) const = default;
};

Result<SemanticVersion> parse_semantic_version(std::string_view text);

// "major.minor.patch", then "-pre" and "+build" when present.
std::string semantic_version_text(const SemanticVersion& version);

}  // namespace tessel::shell
