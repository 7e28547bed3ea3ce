# The WebView2 SDK from the restored NuGet package (native/windows/deps/fetch).
# WebView2::WebView2: WebView2.h and the loader's import library (WebView2Loader.dll at run time),
# with compat/ beside the headers: EventToken.h (the name WebView2.h includes) and
# webview2_uuidof.h (__uuidof for WebView2's interfaces).
# TESSEL_WEBVIEW2_LOADER_DLL: that DLL, to put beside an executable that links the target.
# WebView2EnvironmentOptions.h is left out: it builds on WRL's implements.h, which MinGW-w64 lacks.

set(TESSEL_WEBVIEW2_LOADER_DLL "${TESSEL_WEBVIEW2_DIR}/x64/WebView2Loader.dll")
foreach(file include/WebView2.h x64/WebView2Loader.dll x64/WebView2Loader.dll.lib)
  if(NOT EXISTS "${TESSEL_WEBVIEW2_DIR}/${file}")
    message(FATAL_ERROR "The WebView2 SDK ${TESSEL_WEBVIEW2_VERSION} has no ${file}: run scripts/install-deps")
  endif()
endforeach()

# MinGW's ld reads the package's import library as it is; the static loader is built for MSVC only.
add_library(WebView2::WebView2 SHARED IMPORTED)
set_target_properties(WebView2::WebView2 PROPERTIES
  IMPORTED_LOCATION "${TESSEL_WEBVIEW2_LOADER_DLL}"
  IMPORTED_IMPLIB "${TESSEL_WEBVIEW2_DIR}/x64/WebView2Loader.dll.lib"
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/compat;${TESSEL_WEBVIEW2_DIR}/include"
  INTERFACE_LINK_LIBRARIES "ole32;oleaut32;uuid")
