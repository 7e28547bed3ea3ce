# Brotli for Windows: its C sources from Debian's source of the Linux lane's version
# (native/windows/deps/fetch). PkgConfig::BROTLI carries the decoder and the encoder, as the Linux
# lane's pkg-config target of the same name does, so the layers link the same name on both lanes.

foreach(part common dec enc)
  file(GLOB sources "${TESSEL_BROTLI_DIR}/${part}/*.c")
  if(NOT sources)
    message(FATAL_ERROR "Brotli ${TESSEL_BROTLI_VERSION} has no ${part}/*.c under ${TESSEL_BROTLI_DIR}: run scripts/install-deps")
  endif()
  add_library(tessel_brotli${part} STATIC ${sources})
  target_include_directories(tessel_brotli${part} SYSTEM PUBLIC "${TESSEL_BROTLI_DIR}/include")
  target_compile_options(tessel_brotli${part} PRIVATE -w)
endforeach()
target_link_libraries(tessel_brotlidec PUBLIC tessel_brotlicommon)
target_link_libraries(tessel_brotlienc PUBLIC tessel_brotlicommon)

add_library(PkgConfig::BROTLI INTERFACE IMPORTED)
set_target_properties(PkgConfig::BROTLI PROPERTIES INTERFACE_LINK_LIBRARIES "tessel_brotlidec;tessel_brotlienc")
