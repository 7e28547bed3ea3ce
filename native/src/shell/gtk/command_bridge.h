// The command bridge in a web view: the injected script and the handler that answers its calls.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "shell/call_router.h"

namespace tessel::shell::gtk {

struct BridgeTarget {
  WebKitWebView* web_view = nullptr;
  const CallRouter* router = nullptr;
  std::string window_label;
  std::string webview_label;
};

// Injects window.__TESSEL_IPC__ into the main frame of the app's own pages and routes their calls.
// `target` must live as long as the web view.
void install_command_bridge(WebKitUserContentManager* manager, const BridgeTarget* target);

}  // namespace tessel::shell::gtk
