// The WebView2 SDK's own loader, linked through its import library as the program links it. Under
// wine there is no WebView2 runtime, so the loader must say so (file not found, as the SDK
// documents) instead of handing out a version or an environment.
#include <gtest/gtest.h>

#include <windows.h>
#include <WebView2.h>
#include <webview2_uuidof.h>

TESSEL_WEBVIEW2_UUIDOF(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler)

namespace {

TEST(WebView2Loader, FindsNoRuntimeUnderWine) {
  LPWSTR version = nullptr;
  const HRESULT hr = GetAvailableCoreWebView2BrowserVersionString(nullptr, &version);
  EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) << std::hex << hr;
  EXPECT_EQ(version, nullptr);
  CoTaskMemFree(version);
}

TEST(WebView2Loader, CreatingAnEnvironmentFailsWithoutCallingBack) {
  // The handler only counts: with no runtime the loader returns the failure itself.
  struct Handler : ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler {
    int calls = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
      const bool known = IsEqualIID(iid, IID_IUnknown) ||
                         IsEqualIID(iid, __uuidof(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler));
      *out = known ? this : nullptr;
      return known ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Invoke(HRESULT, ICoreWebView2Environment*) override {
      ++calls;
      return S_OK;
    }
  } handler;
  const HRESULT hr = CreateCoreWebView2EnvironmentWithOptions(nullptr, nullptr, nullptr, &handler);
  EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) << std::hex << hr;
  EXPECT_EQ(handler.calls, 0);
}

}  // namespace
