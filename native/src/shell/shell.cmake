# The shell layer, on platform: the window and web view of one engine (gtk/ on Linux, webview2/ on
# Windows), the command bridge (bridge/), the embedded page and its serving (page_files/), plug-ins,
# access control, the facilities (settings, logging, autostart, the data folder), the application
# record and the run time. It knows nothing of the database, nor of the program's own
# configuration: config/ hands it the AppContext. The embedded page and the window icon come from
# cmake/page_files.cmake and cmake/window_icon.cmake.
#
# Windows: WebView2::WebView2 (the SDK), PkgConfig::BROTLI and the header-only targets come from
# the lane's deps/, named as the Linux find modules name them.

file(GLOB_RECURSE TESSEL_SHELL_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
if(WIN32)
  list(FILTER TESSEL_SHELL_SOURCES EXCLUDE REGEX "/src/shell/gtk/")
else()
  list(FILTER TESSEL_SHELL_SOURCES EXCLUDE REGEX "/src/shell/webview2/")
endif()
add_library(tessel_shell STATIC ${TESSEL_SHELL_SOURCES})
add_library(tessel::shell ALIAS tessel_shell)
tessel_layer_include_root(tessel_shell PUBLIC shell "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(tessel_shell
  PUBLIC tessel::platform Threads::Threads nlohmann_json::nlohmann_json spdlog::spdlog
  PRIVATE PkgConfig::BROTLI)

if(WIN32)
  # The shell loads the loader itself at run time (so that a missing one is a message, not a
  # failed start): it takes the SDK's headers only.
  add_library(tessel_webview2_headers INTERFACE)
  add_library(tessel::webview2_headers ALIAS tessel_webview2_headers)
  target_include_directories(tessel_webview2_headers SYSTEM INTERFACE
    $<TARGET_PROPERTY:WebView2::WebView2,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(tessel_shell PUBLIC tessel::webview2_headers asio::asio PRIVATE shlwapi dwmapi shcore)
else()
  target_link_libraries(tessel_shell PUBLIC PkgConfig::GTK PkgConfig::WEBKIT)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/page_files.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/window_icon.cmake")
