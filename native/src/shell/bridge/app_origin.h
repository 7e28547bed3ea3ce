// The application's own scheme and origin, under which the page is served.
#pragma once

#include <string>
#include <string_view>

namespace tessel::shell {

inline constexpr std::string_view kAppOrigin = "tessel://localhost";
inline constexpr std::string_view kAppScheme = kAppOrigin.substr(0, kAppOrigin.find("://"));

// The address of an application-relative page, e.g. "index.html" -> "tessel://localhost/index.html".
std::string app_page_url(std::string_view relative);

// "scheme://host[:port]" of an absolute URI; empty when it has no authority.
std::string origin_of(std::string_view uri);

}  // namespace tessel::shell
