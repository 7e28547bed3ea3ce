# The program's Windows resources: its icon group, version block and manifest, compiled by windres.
# Sets TESSEL_RESOURCE_FILE (the .rc to add to an executable), TESSEL_ICON_FILE and
# TESSEL_ICON_IS_STAND_IN.

set(TESSEL_RESOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}")

# The icon is generated from the logo into native/icons; until it is there, a plain violet icon of
# the usual sizes stands in so that the icon group is still built and checked.
file(GLOB TESSEL_ICON_FOUND CONFIGURE_DEPENDS "${TESSEL_NATIVE_DIR}/icons/icon.ico")
if(TESSEL_ICON_FOUND)
  set(TESSEL_ICON_FILE "${TESSEL_NATIVE_DIR}/icons/icon.ico")
  set(TESSEL_ICON_IS_STAND_IN OFF)
else()
  set(TESSEL_ICON_FILE "${CMAKE_CURRENT_BINARY_DIR}/stand-in-icon.ico")
  set(TESSEL_ICON_IS_STAND_IN ON)
  find_program(TESSEL_CONVERT convert PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  add_custom_command(OUTPUT "${TESSEL_ICON_FILE}"
    COMMAND "${TESSEL_CONVERT}" -size 256x256 xc:#6F00FF
      -define icon:auto-resize=256,128,64,48,32,16 "${TESSEL_ICON_FILE}"
    COMMENT "Drawing a stand-in icon (native/icons/icon.ico is not there yet)"
    VERBATIM)
endif()

set(TESSEL_RESOURCE_FILE "${CMAKE_CURRENT_BINARY_DIR}/tessel.rc")
configure_file("${TESSEL_RESOURCE_DIR}/tessel.rc.in" "${TESSEL_RESOURCE_FILE}" @ONLY)
set_source_files_properties("${TESSEL_RESOURCE_FILE}" PROPERTIES
  OBJECT_DEPENDS "${TESSEL_ICON_FILE};${TESSEL_RESOURCE_DIR}/tessel.manifest")
