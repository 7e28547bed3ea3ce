/*
 * Hosts one WebView2 view in a window and carries the bridge between its page and the plug-in
 * router. create starts the environment, whose completion creates the controller, whose completion
 * installs the bridge script, the app-file server and the message handlers, then navigates; any
 * failure in these steps ends the process. receive turns a page message into a routed call whose
 * reply is queued under a mutex from any thread and posted back by send_replies on the window's
 * thread, only while the same document is showing.
 */
#include "shell/webview2/web_view.h"

#include <shlwapi.h>

#include <memory>
#include <utility>

#include "common/process_end.h"
#include "shell/bridge/app_origin.h"
#include "shell/bridge/bridge_message.h"
#include "shell/page_files/page_request.h"

namespace tessel::shell::webview2 {
namespace {

// The app's scheme, "tessel://localhost/...": secure (so the page may write the clipboard), with
// a host part, so that the page's origin is the same on every engine.
class SchemeRegistration final
    : public ComObject<ICoreWebView2CustomSchemeRegistration, IID_ICoreWebView2CustomSchemeRegistration> {
 public:
  // A fresh task-memory copy per call, which WebView2 frees; a failed allocation reports
  // E_OUTOFMEMORY.
  HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override {
    if (!name) return E_POINTER;
    *name = co_task_copy(widen(kAppScheme));
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* secure) override {
    if (!secure) return E_POINTER;
    *secure = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL) override { return E_NOTIMPL; }
  // No other origin may ask for the app's files.
  HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
    // Zero entries and a null array, so there is nothing for the caller to free.
    if (!count || !origins) return E_POINTER;
    *count = 0;
    *origins = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32, LPCWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* has) override {
    if (!has) return E_POINTER;
    *has = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL) override { return E_NOTIMPL; }
};

// The environment's options: the runtime's defaults, plus the app's scheme.
class EnvironmentOptions final : public ICoreWebView2EnvironmentOptions, public ICoreWebView2EnvironmentOptions4 {
 public:
  // The options own one reference to the registration, handed out again, with a reference of its
  // own, on each GetCustomSchemeRegistrations call.
  EnvironmentOptions() : scheme_(ComPtr<ICoreWebView2CustomSchemeRegistration>::adopt(new SchemeRegistration)) {}
  virtual ~EnvironmentOptions() = default;

  // Two interfaces share one reference count; each request is cast to its own base so the returned
  // pointer has that interface's table, and IUnknown maps to the first base.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ICoreWebView2EnvironmentOptions)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions*>(this);
    } else if (IsEqualIID(riid, IID_ICoreWebView2EnvironmentOptions4)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions4*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override { return empty(value); }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return empty(value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
  // No minimum: any installed runtime that has the interfaces used here will do.
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override { return empty(value); }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (!allow) return E_POINTER;
    *allow = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override { return E_NOTIMPL; }

  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(UINT32* count,
                                                         ICoreWebView2CustomSchemeRegistration*** schemes) override {
    if (!count || !schemes) return E_POINTER;
    // A one-entry array in task memory; the caller frees the array and releases the entry, which
    // is why the entry gets a reference of its own.
    ICoreWebView2CustomSchemeRegistration** list = static_cast<ICoreWebView2CustomSchemeRegistration**>(CoTaskMemAlloc(sizeof(*list)));
    if (!list) return E_OUTOFMEMORY;
    list[0] = scheme_.get();
    list[0]->AddRef();
    *count = 1;
    *schemes = list;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(UINT32, ICoreWebView2CustomSchemeRegistration**) override {
    return E_NOTIMPL;
  }

 private:
  // An empty string is still a task-memory allocation, never null on success, since callers free
  // what they get.
  static HRESULT empty(LPWSTR* value) {
    if (!value) return E_POINTER;
    *value = co_task_copy(L"");
    return *value ? S_OK : E_OUTOFMEMORY;
  }

  std::atomic<ULONG> refs_{1};
  ComPtr<ICoreWebView2CustomSchemeRegistration> scheme_;
};

// The page has no frames, and a frame of its own origin (a blob: address) could reach into the
// page's document and so into the bridge; the policy forbids frames only.
constexpr wchar_t kResponseHeadersFormat[] = L"Content-Type: %ls\r\nContent-Security-Policy: frame-src 'none'";

[[noreturn]] void fail_web_view(std::string_view what, HRESULT result) {
  char code[16];
  // The HRESULT appears as eight zero-padded hex digits after the cause, and abort_with_error_line
  // does not return.
  std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(result));
  abort_with_error_line("failed to create the web view: " + std::string(what) + " (" + code + ")");
}

}  // namespace

// The page's half of the bridge, then the relay between its document events and WebView2's
// messages; a message is "ID MESSAGE" and its reply "ID REPLY".
std::string bridge_script() {
  // The script runs only in the top-level document of the app's origin where the WebView2 host
  // object exists, so frames and other sites get neither the bridge nor the relay.
  const std::string origin(kAppOrigin);
  return "if (window === window.top && window.location.origin === \"" + origin +
         "\" && window.chrome && window.chrome.webview) {\n" + std::string(bridge_page_script()) +
         R"js((() => {
  const webview = window.chrome.webview;
  document.addEventListener("tessel-ipc-call", (event) => webview.postMessage(String(event.detail)));
  webview.addEventListener("message", (event) => {
    if (typeof event.data === "string") {
      document.dispatchEvent(new CustomEvent("tessel-ipc-reply", { detail: event.data }));
    }
  });
})();
}
)js";
}

std::optional<std::string> app_request_path(std::string_view uri) {
  // Only addresses of the app's origin map to a file path. The query and fragment are cut: the
  // origin followed by "/assets/app.js?v=2#top" gives "/assets/app.js", and the bare origin gives
  // "/".
  if (origin_of(uri) != kAppOrigin) return std::nullopt;
  std::string_view rest = uri.substr(kAppOrigin.size());
  rest = rest.substr(0, rest.find_first_of("?#"));
  return std::string(rest.empty() ? "/" : rest);
}

std::optional<std::pair<std::string, std::string>> split_bridge_message(std::string_view text) {
  // Splits at the first space, so the message part may hold spaces: "7 {"a": 1}" gives "7" and
  // "{"a": 1}". A text with no space or a leading one is refused; "7 " gives an empty message.
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos || space == 0) return std::nullopt;
  return std::pair{std::string(text.substr(0, space)), std::string(text.substr(space + 1))};
}

WebView::WebView(HWND window, std::string label, const AppContext& context, const PluginRouter& router)
    : window_(window), label_(std::move(label)), context_(context), router_(router) {}

void WebView::create(const Loader& loader, const std::wstring& user_data_folder, const std::string& url) {
  // The handler captures this and a copy of url, so the WebView must outlive the creation
  // sequence.
  auto options = ComPtr<ICoreWebView2EnvironmentOptions>::adopt(new EnvironmentOptions);
  auto done = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                           IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                           ICoreWebView2Environment*>(
      [this, url](HRESULT result, ICoreWebView2Environment* environment) { return on_environment(result, environment, url); });
  // A null first argument selects the installed runtime, and the profile goes into
  // user_data_folder; only the start is checked here, the outcome arrives in on_environment.
  const HRESULT started = loader.create_environment(nullptr, user_data_folder.c_str(), options.get(), done.get());
  if (FAILED(started)) fail_web_view("the WebView2 environment did not start", started);
}

HRESULT WebView::on_environment(HRESULT result, ICoreWebView2Environment* environment, const std::string& url) {
  if (FAILED(result) || !environment) fail_web_view("no WebView2 environment", result);
  // The argument is borrowed for this call, so a reference of its own is taken to keep it.
  environment_ = ComPtr<ICoreWebView2Environment>::share(environment);
  auto done = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                           IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                           ICoreWebView2Controller*>(
      [this, url](HRESULT r, ICoreWebView2Controller* controller) { return on_controller(r, controller, url); });
  const HRESULT started = environment_->CreateCoreWebView2Controller(window_, done.get());
  if (FAILED(started)) fail_web_view("the WebView2 controller did not start", started);
  return S_OK;
}

HRESULT WebView::on_controller(HRESULT result, ICoreWebView2Controller* controller, const std::string& url) {
  if (FAILED(result) || !controller) fail_web_view("no WebView2 controller", result);
  controller_ = ComPtr<ICoreWebView2Controller>::share(controller);
  if (FAILED(controller_->get_CoreWebView2(web_view_.put())) || !web_view_) fail_web_view("no WebView2", E_FAIL);
  fit();

  // The page follows the system's app theme.
  if (auto with_profile = web_view_.query<ICoreWebView2_13>(IID_ICoreWebView2_13)) {
    ComPtr<ICoreWebView2Profile> profile;
    if (SUCCEEDED(with_profile->get_Profile(profile.put())) && profile) {
      profile->put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO);
    }
  }

  // One token is reused for every registration: the handlers are kept for the view's life and
  // never removed by token.
  EventRegistrationToken token;
  // Added before Navigate so the first document already carries the bridge.
  web_view_->AddScriptToExecuteOnDocumentCreated(widen(bridge_script()).c_str(), nullptr);
  web_view_->AddWebResourceRequestedFilter((widen(kAppOrigin) + L"/*").c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  web_view_->add_WebResourceRequested(
      make_handler<ICoreWebView2WebResourceRequestedEventHandler, IID_ICoreWebView2WebResourceRequestedEventHandler,
                   ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*>(
          [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            serve(args);
            return S_OK;
          })
          .get(),
      &token);
  web_view_->add_NavigationStarting(
      make_handler<ICoreWebView2NavigationStartingEventHandler, IID_ICoreWebView2NavigationStartingEventHandler,
                   ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
          [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) {
            ++document_;  // replies still owed to the page that is left are dropped
            return S_OK;
          })
          .get(),
      &token);
  // Frames post to their own frame object, which nothing here listens to: only top-level
  // documents reach this handler, and it checks their origin.
  web_view_->add_WebMessageReceived(
      make_handler<ICoreWebView2WebMessageReceivedEventHandler, IID_ICoreWebView2WebMessageReceivedEventHandler,
                   ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>(
          [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            receive(args);
            return S_OK;
          })
          .get(),
      &token);
  controller_->put_IsVisible(TRUE);
  const HRESULT navigated = web_view_->Navigate(widen(app_page_url(url)).c_str());
  if (FAILED(navigated)) fail_web_view("the page did not start loading", navigated);
  return S_OK;
}

void WebView::serve(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  CoTaskText uri;
  // A request whose URI cannot be read is left to the web view's own handling.
  if (FAILED(args->get_Request(request.put())) || !request || FAILED(request->get_Uri(uri.put()))) return;
  const auto path = app_request_path(narrow(uri.view()));
  if (!path) return;  // not ours: the web view goes on as it would

  const EmbeddedPageFiles& files = context_.page_files;
  const PageFileLookup lookup = [&files](const PageFileKey& key) { return files.get(key); };
  auto served = serve_page_file(lookup, *path);
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (!served) {
    // A missing file answers 404 with no body and no headers.
    environment_->CreateWebResourceResponse(nullptr, 404, L"Not Found", L"", response.put());
  } else {
    // SHCreateMemStream copies the bytes into the stream, so the response does not depend on the
    // served buffer.
    auto stream = ComPtr<IStream>::adopt(SHCreateMemStream(served->bytes.data(), static_cast<UINT>(served->bytes.size())));
    // 256 wide characters of room beyond the MIME type cover the fixed header text; if swprintf
    // still runs out it returns a negative count and the headers become empty.
    std::wstring headers(256 + served->mime_type.size(), L'\0');
    const int length = swprintf(headers.data(), headers.size(), kResponseHeadersFormat, widen(served->mime_type).c_str());
    headers.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    environment_->CreateWebResourceResponse(stream.get(), 200, L"OK", headers.c_str(), response.put());
  }
  // If the response could not be created, nothing is set and the request is left as it was.
  if (response) args->put_Response(response.get());
}

void WebView::receive(ICoreWebView2WebMessageReceivedEventArgs* args) {
  CoTaskText source;
  if (FAILED(args->get_Source(source.put())) || origin_of(narrow(source.view())) != kAppOrigin) return;
  CoTaskText text;
  if (FAILED(args->TryGetWebMessageAsString(text.put()))) return;  // the bridge posts texts only
  auto message = split_bridge_message(narrow(text.view()));
  if (!message) return;

  // The document number now; the reply is dropped if the page navigates before it is sent.
  const std::uint64_t document = document_;
  std::string id = std::move(message->first);
  auto answered = std::make_shared<std::atomic<bool>>(false);
  // The responder may be called from any thread and more than once: the shared flag lets only the
  // first call through, the queue is guarded by the mutex, and the posted message makes the
  // window's thread deliver it.
  Responder respond = [this, document, id, answered](CommandReply reply) {
    if (answered->exchange(true)) return;
    {
      std::lock_guard lock(replies_mutex_);
      // The queued text is the call's id, a space and the reply as JSON, which the page's relay
      // hands back as it came.
      replies_.push_back({document, id + " " + bridge_reply_json(std::move(reply))});
    }
    PostMessageW(window_, kRepliesReadyMessage, 0, 0);
  };

  auto call = parse_bridge_message(message->second);
  if (!call) {
    // An unreadable call is answered at once with the parse error, under the same id.
    respond(fail(call.error()));
    return;
  }
  // The origin and labels are set here rather than taken from the message, and window and web view
  // share one label.
  call->origin = std::string(kAppOrigin);
  call->window_label = label_;
  call->webview_label = label_;
  router_.route(Invoke{std::move(*call), std::move(respond)});
}

void WebView::send_replies() {
  std::vector<Reply> ready;
  {
    // Swapping under the lock keeps it held only briefly, so responders on other threads do not
    // wait on PostWebMessageAsString.
    std::lock_guard lock(replies_mutex_);
    ready.swap(replies_);
  }
  if (!web_view_) return;
  for (const Reply& reply : ready) {
    if (reply.document == document_) web_view_->PostWebMessageAsString(widen(reply.text).c_str());
  }
}

void WebView::fit() {
  if (controller_) controller_->put_Bounds(bounds());
}

RECT WebView::bounds() const {
  RECT client{};
  GetClientRect(window_, &client);
  return client;
}

}  // namespace tessel::shell::webview2
