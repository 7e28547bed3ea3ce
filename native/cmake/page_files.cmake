# The page build, embedded: tessel_page_files compresses every file under TESSEL_PAGE_DIR into the
# page-file tables, regenerated whenever a file of the page build or the tool changes; the tool
# rewrites the source only when its bytes change, so an unchanged page recompiles nothing.

add_executable(tessel_page_files tools/page_files.cpp src/shell/page_files/page_file_key.cpp)
# The tool shares the shell's page-file key and table layout, and nothing else of it.
target_include_directories(tessel_page_files PRIVATE ${CMAKE_BINARY_DIR}/include/shell tools)
target_link_libraries(tessel_page_files PRIVATE PkgConfig::BROTLI PkgConfig::GLIB)
set_target_properties(tessel_page_files PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

file(GLOB_RECURSE TESSEL_PAGE_FILES CONFIGURE_DEPENDS ${TESSEL_PAGE_DIR}/*)
if(NOT TESSEL_PAGE_FILES)
  message(WARNING "No page build in ${TESSEL_PAGE_DIR}: run `npm run build` first")
endif()

# A file removed from the page build shrinks DEPENDS, which alone reruns nothing: the list of
# files, rewritten only when it changes, makes the removal count.
set(TESSEL_PAGE_FILES_LIST ${CMAKE_CURRENT_BINARY_DIR}/generated/page_files.list)
string(REPLACE ";" "\n" TESSEL_PAGE_FILES_LINES "${TESSEL_PAGE_FILES}")
file(CONFIGURE OUTPUT ${TESSEL_PAGE_FILES_LIST} CONTENT "${TESSEL_PAGE_FILES_LINES}\n" @ONLY)

set(TESSEL_PAGE_FILES_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/page_files.cpp)
add_custom_command(
  OUTPUT ${TESSEL_PAGE_FILES_SOURCE}
  COMMAND tessel_page_files ${TESSEL_PAGE_DIR} ${TESSEL_PAGE_FILES_SOURCE}
  DEPENDS tessel_page_files ${TESSEL_PAGE_FILES} ${TESSEL_PAGE_FILES_LIST}
  COMMENT "Embedding the page build"
  VERBATIM)
target_sources(tessel_shell PRIVATE ${TESSEL_PAGE_FILES_SOURCE})
