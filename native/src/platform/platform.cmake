# The platform layer, on common: the seams over the operating system (clipboard, autostart, known
# folders, atomic files, the registry, threads, digests) and the one back end behind them, chosen here:
# Win32 on Windows, Linux with X11 everywhere else. db and shell both stand on it.

file(GLOB TESSEL_PLATFORM_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
if(WIN32)
  file(GLOB TESSEL_PLATFORM_BACK_END CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/win32/*.cpp")
else()
  file(GLOB TESSEL_PLATFORM_BACK_END CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/linux/*.cpp")
endif()

add_library(tessel_platform STATIC ${TESSEL_PLATFORM_SOURCES} ${TESSEL_PLATFORM_BACK_END})
add_library(tessel::platform ALIAS tessel_platform)
tessel_layer_include_root(tessel_platform PUBLIC platform "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(tessel_platform PUBLIC tessel::common)
if(WIN32)
  target_compile_definitions(tessel_platform PUBLIC UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
  target_link_libraries(tessel_platform PUBLIC shell32 ole32 uuid user32 advapi32 bcrypt)
else()
  if(NOT TARGET PkgConfig::X11)
    pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  endif()
  target_link_libraries(tessel_platform PUBLIC Threads::Threads PRIVATE PkgConfig::X11 PkgConfig::GLIB)
endif()
