# The build-time generators (native/tools) run on the build machine. A native build makes them; a
# cross build (the Windows lane) takes the ones the Linux build made, from TESSEL_HOST_TOOLS_DIR.
# tessel_host_tool(VAR name sources...) sets VAR to what a custom command runs and depends on.

set(TESSEL_NATIVE_DIR "${CMAKE_CURRENT_LIST_DIR}/..")
cmake_path(NORMAL_PATH TESSEL_NATIVE_DIR)
if(CMAKE_CROSSCOMPILING)
  set(TESSEL_HOST_TOOLS_DIR "${TESSEL_NATIVE_DIR}/../build/tools" CACHE PATH "The Linux build's tools folder")
endif()

function(tessel_host_tool var name)
  if(CMAKE_CROSSCOMPILING)
    set(tool "${TESSEL_HOST_TOOLS_DIR}/${name}")
    if(NOT EXISTS "${tool}")
      message(FATAL_ERROR "No ${name} in ${TESSEL_HOST_TOOLS_DIR}: build the Linux lane's tools first")
    endif()
    set(${var} "${tool}" PARENT_SCOPE)
  else()
    add_executable(${name} ${ARGN})
    target_include_directories(${name} PRIVATE "${TESSEL_NATIVE_DIR}/tools")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
    set(${var} ${name} PARENT_SCOPE)
  endif()
endfunction()
