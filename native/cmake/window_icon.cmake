# The default window icon: the page's icon.png compiled in as it is; the shell decodes it when it
# sets the windows' icons (gdk-pixbuf on Linux).

include("${CMAKE_CURRENT_LIST_DIR}/host_tool.cmake")
tessel_host_tool(TESSEL_EMBED_BYTES_TOOL tessel_embed_bytes "${TESSEL_NATIVE_DIR}/tools/embed_bytes.cpp")

set(TESSEL_ICON_PNG ${TESSEL_NATIVE_DIR}/../public/icon.png)
set(TESSEL_ICON_SOURCE ${CMAKE_BINARY_DIR}/generated/window_icon.cpp)
add_custom_command(
  OUTPUT ${TESSEL_ICON_SOURCE}
  COMMAND ${TESSEL_EMBED_BYTES_TOOL} ${TESSEL_ICON_PNG} ${TESSEL_ICON_SOURCE} window_icon_png
  DEPENDS ${TESSEL_EMBED_BYTES_TOOL} ${TESSEL_ICON_PNG}
  COMMENT "Embedding the window icon"
  VERBATIM)
target_sources(tessel_shell PRIVATE ${TESSEL_ICON_SOURCE})
