# The program's version, declared here alone. Both projects (native/ and native/windows/) include
# this before project() and name it there; the code reads it from the generated common/version.h
# and the Windows resources from the project's version. A test holds package.json to it.
include_guard(GLOBAL)

set(TESSEL_VERSION 0.1.0)

file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/generated/common/version.h" CONTENT
"// Generated from native/cmake/version.cmake; do not edit.
#pragma once

#include <string_view>

namespace tessel {

inline constexpr std::string_view kAppVersion = \"@TESSEL_VERSION@\";

}  // namespace tessel
" @ONLY)
