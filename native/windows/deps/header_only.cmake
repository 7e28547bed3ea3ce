# The header-only libraries from Debian's /usr/include: asio, nlohmann-json, spdlog and fmt (both in
# header-only mode). A folder of links to just those keeps the Linux system headers beside them out
# of the cross build's include path. Named as the Linux lane's find modules name them.

set(staged "${CMAKE_BINARY_DIR}/header-only")
file(MAKE_DIRECTORY "${staged}")
foreach(entry asio asio.hpp nlohmann spdlog fmt)
  if(NOT EXISTS "/usr/include/${entry}")
    message(FATAL_ERROR "/usr/include/${entry} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK "/usr/include/${entry}" "${staged}/${entry}" SYMBOLIC)
endforeach()

# Asio's sockets need Winsock; its headers ask which Windows version to build for (10).
add_library(tessel_asio INTERFACE)
add_library(asio::asio ALIAS tessel_asio)
target_include_directories(tessel_asio SYSTEM INTERFACE "${staged}")
target_compile_definitions(tessel_asio INTERFACE _WIN32_WINNT=0x0A00)
target_link_libraries(tessel_asio INTERFACE ws2_32 mswsock)

add_library(tessel_nlohmann_json INTERFACE)
add_library(nlohmann_json::nlohmann_json ALIAS tessel_nlohmann_json)
target_include_directories(tessel_nlohmann_json SYSTEM INTERFACE "${staged}")

# Debian's spdlog headers use the external fmt; both compile into the units that use them.
add_library(tessel_spdlog INTERFACE)
add_library(spdlog::spdlog ALIAS tessel_spdlog)
target_include_directories(tessel_spdlog SYSTEM INTERFACE "${staged}")
target_compile_definitions(tessel_spdlog INTERFACE SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
