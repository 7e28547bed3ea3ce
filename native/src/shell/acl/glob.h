// Glob matching of labels and addresses: "*" any run of characters, "?" one character,
// "[abc]", "[a-z]" and "[!abc]" one character of (or not of) a set. Case-sensitive.
#pragma once

#include <string_view>

namespace tessel::shell {

bool glob_matches(std::string_view pattern, std::string_view text);

}  // namespace tessel::shell
