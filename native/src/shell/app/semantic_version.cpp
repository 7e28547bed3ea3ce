/*
 * Parses and prints semantic version text. parse_semantic_version splits off build metadata at the
 * first '+', then the pre-release at the first '-' of what remains. It checks both parts with
 * valid_identifiers and reads the three numbers with number. semantic_version_text writes the
 * fields back in the same order.
 */
#include "shell/app/semantic_version.h"

#include <charconv>
#include <string>

namespace tessel::shell {
namespace {

bool is_identifier_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Dot-separated identifiers, none empty; numeric ones in the pre-release part have no leading zero.
bool valid_identifiers(std::string_view part, bool numeric_rule) {
  if (part.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = part.find('.', start);
    const std::string_view id = part.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (id.empty()) return false;
    bool numeric = true;
    for (char c : id) {
      if (!is_identifier_char(c)) return false;
      if (c < '0' || c > '9') numeric = false;
    }
    // The leading-zero rule applies only to all-digit identifiers in the pre-release part: "01"
    // fails there but passes in build metadata, while "0" and "0a" pass in both.
    if (numeric_rule && numeric && id.size() > 1 && id[0] == '0') return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

Result<std::uint64_t> number(std::string_view text, const char* which) {
  std::uint64_t value = 0;
  // "0" passes, but "01" and an empty part fail.
  if (text.empty() || (text.size() > 1 && text[0] == '0'))
    return fail("invalid " + std::string(which) + " version number");
  // from_chars rejects a value past the 64-bit range and stops at a non-digit, and the end check
  // turns that stop into a failure.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return fail("invalid " + std::string(which) + " version number");
  return value;
}

}  // namespace

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion version;
  // Build is cut first, so "1.0.0+b-1" keeps "b-1" as build metadata rather than reading its '-'
  // as the start of a pre-release.
  if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
    version.build = std::string(text.substr(plus + 1));
    if (!valid_identifiers(version.build, false)) return fail("invalid build metadata");
    text = text.substr(0, plus);
  }
  if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
    version.pre = std::string(text.substr(dash + 1));
    if (!valid_identifiers(version.pre, true)) return fail("invalid pre-release identifier");
    text = text.substr(0, dash);
  }
  const std::size_t first = text.find('.');
  const std::size_t second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos) return fail("expected MAJOR.MINOR.PATCH");
  auto major = number(text.substr(0, first), "major");
  if (!major) return fail(major.error());
  auto minor = number(text.substr(first + 1, second - first - 1), "minor");
  if (!minor) return fail(minor.error());
  auto patch = number(text.substr(second + 1), "patch");
  if (!patch) return fail(patch.error());
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::string semantic_version_text(const SemanticVersion& version) {
  std::string text =
      std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
  if (!version.pre.empty()) text += "-" + version.pre;
  // Empty pre and build parts are left out, so parsing and then printing "1.2.3-rc.1+b.5" gives
  // back the same text.
  if (!version.build.empty()) text += "+" + version.build;
  return text;
}

}  // namespace tessel::shell
