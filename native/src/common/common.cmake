# The common layer: plain records shared by every layer above it (headers only), and how the
# program uses asio.

add_library(tessel_common INTERFACE)
add_library(tessel::common ALIAS tessel_common)
# The generated headers (common/version.h) sit under the build's generated/ folder.
target_include_directories(tessel_common INTERFACE "${CMAKE_CURRENT_LIST_DIR}/.." "${CMAKE_BINARY_DIR}/generated")
# Asio picks its handler allocator (aligned_alloc and free, or operator new and delete) from what
# the standard headers included before it reveal; one choice for every unit, so memory allocated in
# one unit is freed the same way in another.
target_compile_definitions(tessel_common INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_DISABLE_STD_ALIGNED_ALLOC)
