#include "shell/gtk/command_bridge.h"

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "shell/bridge/app_origin.h"
#include "shell/bridge/bridge_message.h"

namespace tessel::shell::gtk {
namespace {

// The script's pending promise. Answered once, always on the main thread; a reply that is never
// given is released there too (WebKit then resolves the promise with undefined).
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* js)
      : reply_(webkit_script_message_reply_ref(reply)), js_(JSC_CONTEXT(g_object_ref(js))) {}
  ~PendingReply() { on_main_thread(new Answer{reply_, js_, std::nullopt}); }

  void answer(std::string json) {
    on_main_thread(new Answer{std::exchange(reply_, nullptr), std::exchange(js_, nullptr), std::move(json)});
  }

 private:
  struct Answer {
    WebKitScriptMessageReply* reply;
    JSCContext* js;
    std::optional<std::string> json;
  };

  static void on_main_thread(Answer* answer) {
    if (!answer->reply) {
      delete answer;
      return;
    }
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* a = static_cast<Answer*>(data);
          if (a->json) {
            JSCValue* value = jsc_value_new_string(a->js, a->json->c_str());
            webkit_script_message_reply_return_value(a->reply, value);
            g_object_unref(value);
          }
          return G_SOURCE_REMOVE;
        },
        answer,
        [](gpointer data) {
          auto* a = static_cast<Answer*>(data);
          webkit_script_message_reply_unref(a->reply);
          g_object_unref(a->js);
          delete a;
        });
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* js_;
};

Responder responder_for(WebKitScriptMessageReply* reply, JSCContext* js) {
  auto pending = std::make_shared<PendingReply>(reply, js);
  auto answered = std::make_shared<std::atomic<bool>>(false);
  return [pending, answered](CommandReply result) {
    if (answered->exchange(true)) return;
    pending->answer(bridge_reply_json(std::move(result)));
  };
}

// What a posted value that is not a text is, for the error reply.
const char* js_kind(JSCValue* value) {
  if (jsc_value_is_undefined(value)) return "undefined";
  if (jsc_value_is_null(value)) return "null";
  if (jsc_value_is_boolean(value)) return "a boolean";
  if (jsc_value_is_number(value)) return "a number";
  if (jsc_value_is_array(value)) return "an array";
  return "an object";
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  const auto* target = static_cast<const BridgeTarget*>(data);
  Responder respond = responder_for(reply, jsc_value_get_context(value));

  // The router answers calls from other origins: "plugin:" names by the access test, the
  // program's own commands with a refusal.
  const char* uri = webkit_web_view_get_uri(target->web_view);
  const std::string origin = origin_of(uri ? uri : "");
  if (!jsc_value_is_string(value)) {
    respond(fail(origin == kAppOrigin ? "invalid command message: " + std::string(js_kind(value)) + ", not a JSON text"
                                      : std::string(kForeignPageRefusal)));
    return TRUE;
  }
  char* text = jsc_value_to_string(value);
  auto call = parse_bridge_message(text);
  g_free(text);
  if (!call) {
    respond(fail(call.error()));
    return TRUE;
  }
  call->origin = origin;
  call->window_label = target->window_label;
  call->webview_label = target->webview_label;
  // Routed from the main loop once WebKit has let go of the message it delivered, so that a
  // large message is not held by WebKit and by the command at the same time.
  struct Routed {
    const BridgeTarget* target;
    Invoke invoke;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* routed = static_cast<Routed*>(data);
        routed->target->router->route(std::move(routed->invoke));
        return G_SOURCE_REMOVE;
      },
      new Routed{target, Invoke{std::move(*call), std::move(respond)}},
      [](gpointer data) { delete static_cast<Routed*>(data); });
  return TRUE;
}

}  // namespace

// WebKit tells the handler neither the frame nor the origin that posted, and a handler of the
// page's own world is visible in every frame of every origin. So the handler lives in a script
// world of its own, and the one script of that world is injected only into the top-level document
// of the main frame, and only on the application's own origin: a sub-frame, a window it opens or a
// page navigated to elsewhere has no way into that world. The page reaches it through events on its
// own document, which no other origin can touch.
void install_command_bridge(WebKitUserContentManager* manager, const BridgeTarget* target) {
  const std::string allowed = std::string(kAppOrigin) + "/*";
  const char* allow_list[] = {allowed.c_str(), nullptr};
  const std::string world(kBridgeWorldName);
  const std::string page_source(bridge_page_script());
  const std::string world_source(bridge_world_script());
  WebKitUserScript* scripts[] = {
      webkit_user_script_new_for_world(world_source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world.c_str(), allow_list, nullptr),
      webkit_user_script_new(page_source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr),
  };
  for (WebKitUserScript* script : scripts) {
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
  }

  const std::string name(kBridgeHandlerName);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, name.c_str(), world.c_str());
  const std::string signal = "script-message-with-reply-received::" + name;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), const_cast<BridgeTarget*>(target));
}

}  // namespace tessel::shell::gtk
