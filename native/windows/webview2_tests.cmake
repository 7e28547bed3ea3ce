# The shell on Windows: its engine-neutral sources (page files, bridge messages, access control,
# plug-ins, settings, logging, run times) with the WebView2 engine of shell/webview2, and the
# stand-in WebView2 loader that the tests load under wine in place of the real one.
#
# From outside this file: the dependency targets of deps/ (WebView2::WebView2 with
# TESSEL_WEBVIEW2_LOADER_DLL, PkgConfig::BROTLI, the header-only libraries), and
#   TESSEL_HOST_TOOLS_DIR    the Linux build's tools/ (tessel_page_files, tessel_embed_bytes)

set(TESSEL_HOST_TOOLS_DIR "${TESSEL_NATIVE_DIR}/../build/tools" CACHE PATH "The Linux build's tools folder")
set(TESSEL_PAGE_DIR "${TESSEL_NATIVE_DIR}/../out" CACHE PATH "The page build to embed")

# The shell loads the loader itself at run time (so that a missing one is a message, not a failed
# start): it takes the SDK's headers only.
add_library(tessel_webview2_headers INTERFACE)
add_library(tessel::webview2_headers ALIAS tessel_webview2_headers)
target_include_directories(tessel_webview2_headers SYSTEM INTERFACE
  $<TARGET_PROPERTY:WebView2::WebView2,INTERFACE_INCLUDE_DIRECTORIES>)

foreach(tool tessel_page_files tessel_embed_bytes)
  if(NOT EXISTS "${TESSEL_HOST_TOOLS_DIR}/${tool}")
    message(FATAL_ERROR "No ${tool} in ${TESSEL_HOST_TOOLS_DIR}: build the Linux lane's tools first")
  endif()
endforeach()

# The engine-neutral shell, wherever its files sit below src/shell.
file(GLOB_RECURSE TESSEL_SHELL_SOURCES CONFIGURE_DEPENDS "${TESSEL_NATIVE_DIR}/src/shell/*.cpp")
list(FILTER TESSEL_SHELL_SOURCES EXCLUDE REGEX "/src/shell/(gtk|webview2)/")
file(GLOB TESSEL_WEBVIEW2_ENGINE_SOURCES CONFIGURE_DEPENDS "${TESSEL_NATIVE_DIR}/src/shell/webview2/*.cpp")

set(TESSEL_WINDOWS_GENERATED "${CMAKE_BINARY_DIR}/generated")
set(TESSEL_PAGE_FILES_SOURCE "${TESSEL_WINDOWS_GENERATED}/page_files.cpp")
file(GLOB_RECURSE TESSEL_PAGE_FILES CONFIGURE_DEPENDS "${TESSEL_PAGE_DIR}/*")
add_custom_command(
  OUTPUT "${TESSEL_PAGE_FILES_SOURCE}"
  COMMAND "${TESSEL_HOST_TOOLS_DIR}/tessel_page_files" "${TESSEL_PAGE_DIR}" "${TESSEL_PAGE_FILES_SOURCE}"
  DEPENDS "${TESSEL_HOST_TOOLS_DIR}/tessel_page_files" ${TESSEL_PAGE_FILES}
  COMMENT "Embedding the page build"
  VERBATIM)
set(TESSEL_ICON_SOURCE "${TESSEL_WINDOWS_GENERATED}/window_icon.cpp")
add_custom_command(
  OUTPUT "${TESSEL_ICON_SOURCE}"
  COMMAND "${TESSEL_HOST_TOOLS_DIR}/tessel_embed_bytes" "${TESSEL_NATIVE_DIR}/../public/icon.png" "${TESSEL_ICON_SOURCE}" window_icon_png
  DEPENDS "${TESSEL_HOST_TOOLS_DIR}/tessel_embed_bytes" "${TESSEL_NATIVE_DIR}/../public/icon.png"
  COMMENT "Embedding the window icon"
  VERBATIM)

add_library(tessel_shell STATIC ${TESSEL_SHELL_SOURCES} ${TESSEL_WEBVIEW2_ENGINE_SOURCES}
  "${TESSEL_PAGE_FILES_SOURCE}" "${TESSEL_ICON_SOURCE}")
add_library(tessel::shell ALIAS tessel_shell)
tessel_layer_include_root(tessel_shell PUBLIC shell "${TESSEL_NATIVE_DIR}/src/shell")
target_link_libraries(tessel_shell
  PUBLIC tessel::platform tessel::webview2_headers asio::asio nlohmann_json::nlohmann_json spdlog::spdlog
  PRIVATE PkgConfig::BROTLI shlwapi dwmapi shcore)

# The program's configuration, on the shell, as on Linux.
include("${TESSEL_NATIVE_DIR}/config/config.cmake")

# The stand-in loader: WebView2Loader.dll of our own, in a folder of its own.
add_library(tessel_webview2_stand_in SHARED webview2_stand_in/stand_in.c)
target_link_libraries(tessel_webview2_stand_in PRIVATE tessel::webview2_headers ole32 uuid)
target_link_options(tessel_webview2_stand_in PRIVATE -static-libgcc)
set_target_properties(tessel_webview2_stand_in PROPERTIES
  PREFIX "" OUTPUT_NAME WebView2Loader RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/stand_in")

# The shell as a program, three times over: beside the stand-in, beside the package's real
# loader (which finds no runtime under wine), and with no loader at all.
add_executable(tessel_shell_run WIN32 webview2_tests/shell_run.cpp)
target_link_libraries(tessel_shell_run PRIVATE tessel::config)
target_link_options(tessel_shell_run PRIVATE -mconsole)
set_target_properties(tessel_shell_run PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/stand_in")
add_dependencies(tessel_shell_run tessel_webview2_stand_in)
add_custom_command(TARGET tessel_shell_run POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/real_loader" "${CMAKE_BINARY_DIR}/no_loader"
  COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:tessel_shell_run>" "${CMAKE_BINARY_DIR}/real_loader/"
  COMMAND ${CMAKE_COMMAND} -E copy "${TESSEL_WEBVIEW2_LOADER_DLL}" "${CMAKE_BINARY_DIR}/real_loader/"
  COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:tessel_shell_run>" "${CMAKE_BINARY_DIR}/no_loader/"
  VERBATIM)

# The engine's own tests, and the engine-neutral shell suites of native/tests that hold on Windows too.
set(TESSEL_SHARED_SHELL_TESTS
  "${TESSEL_NATIVE_DIR}/tests/shell/bridge/bridge_message_test.cpp"
  "${TESSEL_NATIVE_DIR}/tests/shell/page_files/page_request_test.cpp"
  "${TESSEL_NATIVE_DIR}/tests/shell/app/semantic_version_test.cpp"
  "${TESSEL_NATIVE_DIR}/tests/shell/runtime/async_runtime_test.cpp"
  "${TESSEL_NATIVE_DIR}/tests/shell/acl/access_check_test.cpp"
  "${TESSEL_NATIVE_DIR}/tests/shell/acl/page_capability_test.cpp"
  "${TESSEL_NATIVE_DIR}/tests/shell/acl/permission_catalogue_test.cpp"
  "${TESSEL_NATIVE_DIR}/tests/shell/acl/plugin_router_test.cpp"
  "${TESSEL_NATIVE_DIR}/tests/shell/plugins/app_plugin_test.cpp"
  "${TESSEL_NATIVE_DIR}/tests/shell/plugins/plugin_registry_test.cpp"
  "${TESSEL_NATIVE_DIR}/tests/shell/plugins/window_plugin_test.cpp"
  "${TESSEL_NATIVE_DIR}/tests/shell/page_files/page_file_key_test.cpp"
  "${TESSEL_NATIVE_DIR}/tests/shell/page_files/served_page_files_test.cpp"
  "${TESSEL_NATIVE_DIR}/tests/support/fake_windows.cpp"
)
add_executable(tessel_webview2_tests webview2_tests/webview2_shell_test.cpp ${TESSEL_SHARED_SHELL_TESTS})
target_include_directories(tessel_webview2_tests PRIVATE "${TESSEL_NATIVE_DIR}/tests/support")
target_link_libraries(tessel_webview2_tests PRIVATE tessel::config GTest::gtest_main GTest::gmock)
add_dependencies(tessel_webview2_tests tessel_shell_run)
