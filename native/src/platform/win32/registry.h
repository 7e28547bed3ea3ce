// The current user's registry through the Win32 API.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry.h"

namespace tessel::platform {

class Win32Registry final : public Registry {
 public:
  Result<std::unique_ptr<RegistryKey>> open_current_user_key(std::string_view path,
                                                             RegistryAccess access) override;
};

// UTF-8 to UTF-16 and back; invalid sequences become U+FFFD.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace tessel::platform
