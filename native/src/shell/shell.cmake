# The shell layer, on platform: the GTK window and web view (gtk/), the command bridge (bridge/), the
# embedded page and its serving (page_files/), plug-ins, access control, the facilities (settings,
# logging, autostart, the data folder), the application record and the run time. It knows nothing
# of the database, nor of the program's own configuration: config/ hands it the AppContext. The
# embedded page and the window icon come from cmake/page_files.cmake and cmake/window_icon.cmake.

file(GLOB_RECURSE TESSEL_SHELL_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
# The WebView2 engine belongs to the Windows lane (native/windows/shell.cmake).
list(FILTER TESSEL_SHELL_SOURCES EXCLUDE REGEX "/src/shell/webview2/")
add_library(tessel_shell STATIC ${TESSEL_SHELL_SOURCES})
add_library(tessel::shell ALIAS tessel_shell)
tessel_layer_include_root(tessel_shell PUBLIC shell "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(tessel_shell
  PUBLIC tessel::platform Threads::Threads nlohmann_json::nlohmann_json spdlog::spdlog
         PkgConfig::GTK PkgConfig::WEBKIT
  PRIVATE PkgConfig::BROTLI)
