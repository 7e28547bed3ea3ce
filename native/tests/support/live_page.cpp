/*
 * Runs the application in a forked child and lets the test run JavaScript in its page over two
 * pipes carrying one JSON object per line. In the child, `serve` hooks the main web view once the
 * app reports Ready. `on_request` splits incoming lines and holds them until the first load has
 * finished, and `call` hands each one to WebKit, whose `on_script_done` writes the reply. In the
 * test, `run` sends a request with a fresh id and reads replies until that id comes back or the
 * time runs out; `control` and `shows` are scripts built on `run`.
 */
#include "live_page.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "main_web_view.h"

namespace tessel::test {
namespace {

using nlohmann::json;

// The child's side, on its main thread: requests are lines {"id", "body"}, replies lines
// {"id", "value"} or {"id", "error"}.
struct PageServer {
  // The child's read end of the test-to-child pipe. `replies` is its write end of the pipe back.
  int requests = -1;
  int replies = -1;
  WebKitWebView* view = nullptr;
  // Set once a load has finished; until then requests collect in `waiting`.
  bool loaded = false;
  // Bytes read from the request pipe that no newline has ended yet.
  std::string buffer;
  std::vector<json> waiting;  // requests that came before the first load finished
};

// The GLib callbacks here are registered with null user data and reach their state through this.
// It is only filled in the child.
PageServer server;

void reply(const json& message) {
  const std::string line = message.dump() + "\n";
  // Loops over partial writes. A failed write ends the child with code 5, since no reply can reach
  // the test any more.
  for (std::size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(server.replies, line.data() + done, line.size() - done);
    if (n <= 0) std::_Exit(5);
    done += static_cast<std::size_t>(n);
  }
}

void on_script_done(GObject* source, GAsyncResult* result, gpointer data) {
  // The request id, packed into the callback's data by `call`.
  const long id = GPOINTER_TO_INT(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value) {
    char* text = jsc_value_to_string(value);
    // The script's result is a JSON text. Parsing without exceptions keeps text that is not JSON
    // from throwing in the child.
    reply({{"id", id}, {"value", json::parse(text, nullptr, false)}});
    g_free(text);
    g_object_unref(value);
  } else {
    // A script that threw or rejected is reported under "error" with WebKit's message.
    reply({{"id", id}, {"error", error ? error->message : "?"}});
    if (error) g_error_free(error);
  }
}

void call(const json& request) {
  const std::string body = request["body"].get<std::string>();
  // WebKit runs `body` as the body of an async function, which is why the scripts may `await`.
  webkit_web_view_call_async_javascript_function(server.view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_script_done,
                                                 GINT_TO_POINTER(static_cast<int>(request["id"].get<long>())));
}

gboolean on_request(gint fd, GIOCondition, gpointer) {
  char chunk[4096];
  const ssize_t n = ::read(fd, chunk, sizeof chunk);
  // End of input means the test closed its end of the pipe. The child then exits with 0.
  if (n <= 0) std::_Exit(0);  // the test is gone
  server.buffer.append(chunk, static_cast<std::size_t>(n));
  for (std::size_t end; (end = server.buffer.find('\n')) != std::string::npos;) {
    json request = json::parse(server.buffer.substr(0, end));
    server.buffer.erase(0, end + 1);
    // Until the first load finishes, a script would run in a page that does not yet hold the
    // application.
    if (server.loaded) {
      call(request);
    } else {
      server.waiting.push_back(std::move(request));
    }
  }
  return G_SOURCE_CONTINUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  // Only the first finished load releases the queue; later loads run nothing again.
  if (event != WEBKIT_LOAD_FINISHED || server.loaded) return;
  server.loaded = true;
  for (const json& request : server.waiting) call(request);
  server.waiting.clear();
}

void serve() {
  server.view = find_main_web_view().view;
  if (!server.view) {
    std::printf("no main window\n");
    std::_Exit(3);
  }
  // The page may already have loaded before Ready, and then no finished load would follow. So a
  // page that is not loading and whose URI starts with "tessel:" counts as loaded at once.
  server.loaded = !webkit_web_view_is_loading(server.view) && webkit_web_view_get_uri(server.view) &&
                  g_str_has_prefix(webkit_web_view_get_uri(server.view), "tessel:");
  g_signal_connect(server.view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  // Requests are read by the main loop whenever the pipe is readable, so scripts start on the main
  // thread.
  g_unix_fd_add(server.requests, G_IO_IN, on_request, nullptr);
}

// JSON string escaping gives a valid JavaScript string literal for selectors and names.
std::string quoted(const std::string& text) { return json(text).dump(); }

}  // namespace

LivePage::LivePage(const Build& build, const std::map<std::string, std::string>& env,
                   const std::filesystem::path& output) {
  int to_child[2], from_child[2];
  // `O_CLOEXEC` keeps the pipe ends out of any program the child executes.
  if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  requests_ = to_child[1];
  replies_ = from_child[0];
  // The child closes the test's pipe ends. When the test later closes `requests_`, the child's
  // read sees end of input.
  process_ = std::make_unique<ChildProcess>(
      [&build, to_child, from_child] {
        ::close(to_child[1]);
        ::close(from_child[0]);
        server.requests = to_child[0];
        server.replies = from_child[1];
        auto app = build();
        if (!app) {
          std::printf("build failed: %s\n", app.error().c_str());
          std::_Exit(2);
        }
        (*app)->run([](shell::Application&, shell::RunEvent event) {
          // `serve` is attached only at Ready, once the windows exist.
          if (event == shell::RunEvent::Ready) serve();
        });
      },
      env, output);
  ::close(to_child[0]);
  ::close(from_child[1]);
}

// Closing `requests_` lets the child see end of input and exit.
LivePage::~LivePage() {
  ::close(requests_);
  ::close(replies_);
}

std::optional<json> LivePage::run(const std::string& body, std::chrono::milliseconds timeout) {
  // A fresh id per call tells this reply apart from late replies to earlier requests that timed
  // out.
  const long id = next_id_++;
  const std::string line = json{{"id", id}, {"body", body}}.dump() + "\n";
  // A write that does not take the whole line is also treated as the process being gone.
  if (::write(requests_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    last_error_ = "the page's process is gone";
    return std::nullopt;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Replies of earlier requests that timed out are passed over.
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
      json message = json::parse(pending_.substr(0, end), nullptr, false);
      pending_.erase(0, end + 1);
      // Lines that do not parse, or that carry another id, are dropped.
      if (!message.is_object() || message["id"] != id) continue;
      if (message.contains("error")) {
        last_error_ = message["error"].get<std::string>();
        return std::nullopt;
      }
      return message["value"];
    }
    // The time left is recomputed on each pass. A poll that returns 0 or fails loops back here and
    // breaks once the deadline has passed.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{replies_, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t n = ::read(replies_, chunk, sizeof chunk);
    // Zero bytes means every write end is closed, so the child has ended.
    if (n <= 0) {
      last_error_ = "the page's process is gone";
      return std::nullopt;
    }
    pending_.append(chunk, static_cast<std::size_t>(n));
  }
  last_error_ = "no answer in time";
  return std::nullopt;
}

// Each script waits in the page, frame by frame, for what it needs; a frame in which no animation
// runs and the element has not moved since the one before counts as settled.
std::optional<PagePoint> LivePage::control(const std::string& find, std::chrono::milliseconds timeout) {
  // `find` is pasted in as JavaScript source and evaluated again each frame, so an element that is
  // replaced is found again. Example: a box at left 100 with width 51 gives x = round(125.5) =
  // 126. The point must match across two settled frames in a row.
  const std::string body = R"(
    const frame = () => new Promise((done) => requestAnimationFrame(done));
    let last = null;
    for (;;) {
      const element = )" + find + R"(;
      const box = element && element.getBoundingClientRect();
      const moving = document.getAnimations().some((a) => a.playState === "running");
      if (box && box.width > 0 && box.height > 0 && !element.disabled && !moving) {
        const at = [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];
        if (last && last[0] === at[0] && last[1] === at[1]) return JSON.stringify(at);
        last = at;
      } else {
        last = null;
      }
      await frame();
    })";
  auto at = run(body, timeout);
  // Anything other than a two-element array, including a timeout, gives nothing.
  if (!at || !at->is_array() || at->size() != 2) return std::nullopt;
  return PagePoint{(*at)[0].get<int>(), (*at)[1].get<int>()};
}

bool LivePage::shows(const std::string& condition, std::chrono::milliseconds timeout) {
  // The script returns the text "true", which `run` parses to JSON true. A timeout or error gives
  // nullopt, which does not compare equal.
  const std::string body = R"(
    for (;;) {
      if ()" + condition + R"() return "true";
      await new Promise((done) => requestAnimationFrame(done));
    })";
  return run(body, timeout) == json(true);
}

std::string element_named(const std::string& selector, const std::string& name) {
  // The text content is trimmed but the aria-label is compared as it stands. Example:
  // `element_named("button", "Save")` matches a button whose text is " Save ".
  return "[...document.querySelectorAll(" + quoted(selector) + ")].find((e) => e.textContent.trim() === " +
         quoted(name) + " || e.getAttribute('aria-label') === " + quoted(name) + ") ?? null";
}

}  // namespace tessel::test
