# The default window icon: the page's icon.png decoded to straight-alpha RGBA at build time and
# compiled in.

find_program(TESSEL_IMAGEMAGICK_CONVERT convert PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

add_executable(tessel_embed_bytes tools/embed_bytes.cpp)
target_include_directories(tessel_embed_bytes PRIVATE tools)
set_target_properties(tessel_embed_bytes PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(TESSEL_ICON_PNG ${CMAKE_CURRENT_SOURCE_DIR}/../public/icon.png)
set(TESSEL_ICON_RGBA ${CMAKE_CURRENT_BINARY_DIR}/generated/window_icon.rgba)
set(TESSEL_ICON_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/window_icon.cpp)
add_custom_command(
  OUTPUT ${TESSEL_ICON_RGBA}
  COMMAND ${TESSEL_IMAGEMAGICK_CONVERT} ${TESSEL_ICON_PNG} -depth 8 RGBA:${TESSEL_ICON_RGBA}
  DEPENDS ${TESSEL_ICON_PNG}
  COMMENT "Decoding the window icon"
  VERBATIM)
add_custom_command(
  OUTPUT ${TESSEL_ICON_SOURCE}
  COMMAND tessel_embed_bytes ${TESSEL_ICON_RGBA} ${TESSEL_ICON_SOURCE} window_icon_rgba
  DEPENDS tessel_embed_bytes ${TESSEL_ICON_RGBA}
  COMMENT "Embedding the window icon"
  VERBATIM)
target_sources(tessel_shell PRIVATE ${TESSEL_ICON_SOURCE})
