// The WebView2 loader, found at run time beside the executable or on the DLL path, and the
// installed runtime it reports.
#pragma once

#include <WebView2.h>

#include <string>

#include "common/result.h"

namespace tessel::shell::webview2 {

inline constexpr wchar_t kLoaderFileName[] = L"WebView2Loader.dll";

using CreateEnvironmentFunction = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

struct Loader {
  CreateEnvironmentFunction create_environment = nullptr;
  std::string runtime_version;  // of the runtime the environment will run on
};

// The loader with an installed runtime, or the line that tells the user what is missing.
Result<Loader> load_webview2();

}  // namespace tessel::shell::webview2
