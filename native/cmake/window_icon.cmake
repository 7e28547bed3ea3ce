# The default window icon: the page's icon.png compiled in as it is; the shell decodes it with
# gdk-pixbuf when it sets the windows' icons.

add_executable(tessel_embed_bytes tools/embed_bytes.cpp)
target_include_directories(tessel_embed_bytes PRIVATE tools)
set_target_properties(tessel_embed_bytes PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(TESSEL_ICON_PNG ${CMAKE_CURRENT_SOURCE_DIR}/../public/icon.png)
set(TESSEL_ICON_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/window_icon.cpp)
add_custom_command(
  OUTPUT ${TESSEL_ICON_SOURCE}
  COMMAND tessel_embed_bytes ${TESSEL_ICON_PNG} ${TESSEL_ICON_SOURCE} window_icon_png
  DEPENDS tessel_embed_bytes ${TESSEL_ICON_PNG}
  COMMENT "Embedding the window icon"
  VERBATIM)
target_sources(tessel_shell PRIVATE ${TESSEL_ICON_SOURCE})
