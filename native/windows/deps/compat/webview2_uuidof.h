// __uuidof for WebView2's interfaces under MinGW-w64. WebView2.h declares each interface's IID_
// constant but gives MinGW no __CRT_UUID_DECL, so __uuidof (and IID_PPV_ARGS, ComPtr::As) would
// leave __mingw_uuidof<T> undefined at link time. TESSEL_WEBVIEW2_UUIDOF(ICoreWebView2) maps the
// type to its IID_ constant; name each interface a file asks __uuidof about.
#pragma once

#include <windows.h>
#include <WebView2.h>

#define TESSEL_WEBVIEW2_UUIDOF(interface_name) \
  template <>                                  \
  inline const GUID& __mingw_uuidof<interface_name>() { return IID_##interface_name; }
