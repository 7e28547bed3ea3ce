# The program's own layer, the one that joins db and shell (with config): the commands, the
# start-up task, the clipboard watcher and the run of the application; main.cpp alone makes the
# executable.

file(GLOB_RECURSE TESSEL_MAIN_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
list(FILTER TESSEL_MAIN_SOURCES EXCLUDE REGEX "/src/main/main\\.cpp$")
add_library(tessel_main STATIC ${TESSEL_MAIN_SOURCES})
add_library(tessel::main ALIAS tessel_main)
tessel_layer_include_root(tessel_main PUBLIC main "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(tessel_main PUBLIC tessel::config tessel::shell tessel::db)

add_executable(tessel "${CMAKE_CURRENT_LIST_DIR}/main.cpp")
target_link_libraries(tessel PRIVATE tessel::main)
