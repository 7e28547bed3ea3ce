# The page build, embedded: tessel_page_files compresses every file under TESSEL_PAGE_DIR into the
# page-file tables, regenerated whenever a file of the page build or the tool changes; the tool
# rewrites the source only when its bytes change, so an unchanged page recompiles nothing.

include("${CMAKE_CURRENT_LIST_DIR}/host_tool.cmake")
set(TESSEL_PAGE_DIR "${TESSEL_NATIVE_DIR}/../out" CACHE PATH "The page build to embed")

tessel_host_tool(TESSEL_PAGE_FILES_TOOL tessel_page_files
  "${TESSEL_NATIVE_DIR}/tools/page_files.cpp" "${TESSEL_NATIVE_DIR}/src/shell/page_files/page_file_key.cpp")
if(TARGET tessel_page_files)
  # The tool shares the shell's page-file key and table layout, and nothing else of it.
  target_include_directories(tessel_page_files PRIVATE ${CMAKE_BINARY_DIR}/include/shell)
  target_link_libraries(tessel_page_files PRIVATE PkgConfig::BROTLI PkgConfig::GLIB)
endif()

file(GLOB_RECURSE TESSEL_PAGE_FILES CONFIGURE_DEPENDS ${TESSEL_PAGE_DIR}/*)
if(NOT TESSEL_PAGE_FILES)
  message(WARNING "No page build in ${TESSEL_PAGE_DIR}: run `npm run build` first")
endif()

# A file removed from the page build shrinks DEPENDS, which alone reruns nothing: the list of
# files, rewritten only when it changes, makes the removal count.
set(TESSEL_PAGE_FILES_LIST ${CMAKE_BINARY_DIR}/generated/page_files.list)
string(REPLACE ";" "\n" TESSEL_PAGE_FILES_LINES "${TESSEL_PAGE_FILES}")
file(CONFIGURE OUTPUT ${TESSEL_PAGE_FILES_LIST} CONTENT "${TESSEL_PAGE_FILES_LINES}\n" @ONLY)

set(TESSEL_PAGE_FILES_SOURCE ${CMAKE_BINARY_DIR}/generated/page_files.cpp)
add_custom_command(
  OUTPUT ${TESSEL_PAGE_FILES_SOURCE}
  COMMAND ${TESSEL_PAGE_FILES_TOOL} ${TESSEL_PAGE_DIR} ${TESSEL_PAGE_FILES_SOURCE}
  DEPENDS ${TESSEL_PAGE_FILES_TOOL} ${TESSEL_PAGE_FILES} ${TESSEL_PAGE_FILES_LIST}
  COMMENT "Embedding the page build"
  VERBATIM)
target_sources(tessel_shell PRIVATE ${TESSEL_PAGE_FILES_SOURCE})
