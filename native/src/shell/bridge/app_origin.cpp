/*
 * Builds page addresses under the application's own origin and cuts any absolute URI down to its
 * origin, with no URL library: only plain scans for "://", the first "/", "?" or "#", and the last
 * "@".
 */
#include "shell/bridge/app_origin.h"

namespace tessel::shell {

std::string app_page_url(std::string_view relative) {
  while (relative.starts_with('/')) relative.remove_prefix(1);
  return std::string(kAppOrigin) + "/" + std::string(relative);
}

std::string origin_of(std::string_view uri) {
  const std::size_t scheme_end = uri.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return {};
  // With no "/", "?" or "#" the end is npos and substr keeps the rest of the text.
  const std::size_t authority_end = uri.find_first_of("/?#", scheme_end + 3);
  std::string_view authority = uri.substr(scheme_end + 3, authority_end - (scheme_end + 3));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty()) return {};
  return std::string(uri.substr(0, scheme_end)) + "://" + std::string(authority);
}

}  // namespace tessel::shell
