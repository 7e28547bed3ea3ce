# Fails when a source of a layer includes a header by a path that climbs out of its folder
# ("../"): the compiler looks such a path up from the including file's own folder, past the layer
# include roots, so it could reach any layer. Everything else the include roots enforce.
# Run as: cmake -DTESSEL_NATIVE_DIR=<native> -P check_layers.cmake

file(GLOB_RECURSE sources
  "${TESSEL_NATIVE_DIR}/src/*.h" "${TESSEL_NATIVE_DIR}/src/*.cpp"
  "${TESSEL_NATIVE_DIR}/config/*.h" "${TESSEL_NATIVE_DIR}/config/*.cpp")
set(violations "")
foreach(source ${sources})
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\./")
  foreach(line ${includes})
    file(RELATIVE_PATH name "${TESSEL_NATIVE_DIR}" "${source}")
    string(APPEND violations "  ${name}: ${line}\n")
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "Sources include headers by a path out of their folder (name the layer instead):\n${violations}")
endif()
