# The program's own configuration, on shell: the identifier, the compiled-in AppContext
# (generate_context), the plug-in manifests and the page's capability. main hands it to the shell.

file(GLOB TESSEL_CONFIG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
add_library(tessel_config STATIC ${TESSEL_CONFIG_SOURCES})
add_library(tessel::config ALIAS tessel_config)
tessel_layer_include_root(tessel_config PUBLIC config "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(tessel_config PUBLIC tessel::shell)
