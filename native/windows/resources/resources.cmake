# The program's Windows resources: its icon group, version block and manifest, compiled by windres.
# Sets TESSEL_RESOURCE_FILE (the .rc to add to an executable) and TESSEL_ICON_FILE.

set(TESSEL_RESOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(TESSEL_ICON_FILE "${TESSEL_NATIVE_DIR}/icons/icon.ico")
if(NOT EXISTS "${TESSEL_ICON_FILE}")
  message(FATAL_ERROR "${TESSEL_ICON_FILE} is missing: scripts/render-icons draws it from the logo")
endif()

set(TESSEL_RESOURCE_FILE "${CMAKE_CURRENT_BINARY_DIR}/tessel.rc")
configure_file("${TESSEL_RESOURCE_DIR}/tessel.rc.in" "${TESSEL_RESOURCE_FILE}" @ONLY)
set_source_files_properties("${TESSEL_RESOURCE_FILE}" PROPERTIES
  OBJECT_DEPENDS "${TESSEL_ICON_FILE};${TESSEL_RESOURCE_DIR}/tessel.manifest")
