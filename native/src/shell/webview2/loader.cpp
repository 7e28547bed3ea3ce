/*
 * Loads the WebView2 loader library, looks up its environment-creation and version-query exports,
 * and asks which runtime is installed; each missing piece fails with the same user-facing line,
 * plus a parenthesised hint when the library or its exports are absent.
 */
#include "shell/webview2/loader.h"

#include "shell/webview2/com.h"

namespace tessel::shell::webview2 {
namespace {

constexpr std::string_view kMissingRuntime =
    "The Microsoft Edge WebView2 Runtime is not installed; install it to run tessel";

using VersionFunction = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);

template <class F>
F symbol(HMODULE module, const char* name) {
  // Goes through void* to turn GetProcAddress's result into the wanted function-pointer type; an
  // absent export gives null.
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

Result<Loader> load_webview2() {
  // The library stays loaded for the life of the process.
  HMODULE module = LoadLibraryW(kLoaderFileName);
  if (!module) return fail(std::string(kMissingRuntime) + " (WebView2Loader.dll was not found)");
  Loader loader;
  loader.create_environment = symbol<CreateEnvironmentFunction>(module, "CreateCoreWebView2EnvironmentWithOptions");
  const auto version_of = symbol<VersionFunction>(module, "GetAvailableCoreWebView2BrowserVersionString");
  if (!loader.create_environment || !version_of) {
    return fail(std::string(kMissingRuntime) + " (WebView2Loader.dll lacks the loader's functions)");
  }
  CoTaskText version;
  // An empty version string counts as no runtime.
  if (FAILED(version_of(nullptr, version.put())) || version.view().empty()) return fail(std::string(kMissingRuntime));
  loader.runtime_version = narrow(version.view());
  return loader;
}

}  // namespace tessel::shell::webview2
