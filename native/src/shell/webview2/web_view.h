// The WebView2 web view of one window: the environment with the app's scheme and profile, the
// controller filling the window, the page served from the embedded files and the command bridge
// on the web-message channel.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app/app_context.h"
#include "shell/plugins/plugin_router.h"
#include "shell/webview2/com.h"
#include "shell/webview2/loader.h"

namespace tessel::shell::webview2 {

// Posted to the window when replies wait to go back to the page.
inline constexpr UINT kRepliesReadyMessage = WM_APP + 1;

// The script injected into every document: window.__TESSEL_IPC__ on the web-message channel,
// defined only in the top-level document of the app's own origin.
std::string bridge_script();

// The path part of a request address under the app's origin ("/index.html"), or nothing for an
// address of any other origin.
std::optional<std::string> app_request_path(std::string_view uri);

// Splits a bridge message "ID MESSAGE" into its two parts; nothing when it has no id.
std::optional<std::pair<std::string, std::string>> split_bridge_message(std::string_view text);

class WebView {
 public:
  // `window` is the parent; the router and the page files must outlive the web view.
  WebView(HWND window, std::string label, const AppContext& context, const PluginRouter& router);
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  // Starts creating the environment and the controller; once both exist the page loads `url`.
  // A failure ends the process with a line on standard error.
  void create(const Loader& loader, const std::wstring& user_data_folder, const std::string& url);

  // Fits the controller to the window's client area.
  void fit();
  // Sends the replies queued by any thread to the page (main thread, on kRepliesReadyMessage).
  void send_replies();

  // The web view's place in the window and its size, in physical pixels.
  RECT bounds() const;
  bool ready() const { return static_cast<bool>(web_view_); }

 private:
  HRESULT on_environment(HRESULT result, ICoreWebView2Environment* environment, const std::string& url);
  HRESULT on_controller(HRESULT result, ICoreWebView2Controller* controller, const std::string& url);
  void serve(ICoreWebView2WebResourceRequestedEventArgs* args);
  void receive(ICoreWebView2WebMessageReceivedEventArgs* args);

  struct Reply {
    std::uint64_t document;
    std::string text;
  };

  HWND window_;
  std::string label_;
  const AppContext& context_;
  const PluginRouter& router_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> web_view_;
  std::uint64_t document_ = 0;  // counts the top-level navigations; a reply goes to the page that asked
  std::mutex replies_mutex_;
  std::vector<Reply> replies_;
};

}  // namespace tessel::shell::webview2
