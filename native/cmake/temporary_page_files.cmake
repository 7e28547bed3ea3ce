# The stand-in page-file table reads the page build folder directly.
set_source_files_properties(src/shell/embedded_page_files.cpp PROPERTIES
  COMPILE_DEFINITIONS "TESSEL_PAGE_DIR=\"${TESSEL_PAGE_DIR}\"")
