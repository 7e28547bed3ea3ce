# The Windows lane's WebView2 tests: the stand-in WebView2 loader that the tests load under wine in
# place of the real one, the shell as a small program beside each loader, and the engine's suites.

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
target_link_libraries(tessel_webview2_tests PRIVATE tessel::config tessel_windows_test_support GTest::gtest_main GTest::gmock)
add_dependencies(tessel_webview2_tests tessel_shell_run)

# The program itself beside the stand-in and with no loader (beside the package's real loader it
# stays where it is built).
add_custom_command(TARGET tessel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/stand_in" "${CMAKE_BINARY_DIR}/no_loader"
  COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:tessel>" "${CMAKE_BINARY_DIR}/stand_in/"
  COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:tessel>" "${CMAKE_BINARY_DIR}/no_loader/"
  VERBATIM)
add_dependencies(tessel_webview2_tests tessel)
