# The common layer: plain records shared by every layer above it (headers only), and how the
# program uses asio. It also gives each layer its include root.

# A layer's headers are reachable only through linking the layer: its include root,
# <build>/include/<layer>, holds one link, <layer> -> the layer's folder, so "db/pool.h" resolves in
# db and in what links db, and an include of a layer that a target does not link fails to compile.
function(tessel_layer_include_root target scope layer folder)
  set(root "${CMAKE_BINARY_DIR}/include/${layer}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${folder}" "${root}/${layer}" SYMBOLIC)
  target_include_directories(${target} ${scope} "${root}")
endfunction()

add_library(tessel_common INTERFACE)
add_library(tessel::common ALIAS tessel_common)
tessel_layer_include_root(tessel_common INTERFACE common "${CMAKE_CURRENT_LIST_DIR}")
# The generated headers (common/version.h) sit under the build's generated/ folder.
target_include_directories(tessel_common INTERFACE "${CMAKE_BINARY_DIR}/generated")
# Asio picks its handler allocator (aligned_alloc and free, or operator new and delete) from what
# the standard headers included before it reveal; one choice for every unit, so memory allocated in
# one unit is freed the same way in another.
target_compile_definitions(tessel_common INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_DISABLE_STD_ALIGNED_ALLOC)
