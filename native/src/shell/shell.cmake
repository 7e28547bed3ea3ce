# The shell layer: the GTK window and web view, the command bridge, the embedded page, plug-ins,
# access control, settings, logging, the run time, and the program's configuration (config/).
# The embedded page and the window icon come from cmake/page_files.cmake and
# cmake/window_icon.cmake. Nothing here needs the database.

file(GLOB_RECURSE TESSEL_SHELL_SOURCES CONFIGURE_DEPENDS
  "${CMAKE_CURRENT_LIST_DIR}/*.cpp" "${CMAKE_CURRENT_LIST_DIR}/../../config/*.cpp")
# The WebView2 engine belongs to the Windows lane (native/windows/shell.cmake).
list(FILTER TESSEL_SHELL_SOURCES EXCLUDE REGEX "/src/shell/webview2/")
add_library(tessel_shell STATIC ${TESSEL_SHELL_SOURCES})
add_library(tessel::shell ALIAS tessel_shell)
target_link_libraries(tessel_shell
  PUBLIC tessel::platform Threads::Threads nlohmann_json::nlohmann_json spdlog::spdlog
         PkgConfig::GTK PkgConfig::WEBKIT
  PRIVATE PkgConfig::BROTLI)
