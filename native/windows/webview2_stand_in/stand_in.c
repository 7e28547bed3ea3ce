/* A stand-in for WebView2Loader.dll, for tests where no WebView2 runtime can run (wine).
 *
 * It implements only what the program calls: an environment, a controller and a web view whose
 * "page" is a script of steps. Navigating asks the program for the page through its resource
 * handler, then for every script, style sheet and icon the page names; the steps then post the page's bridge messages,
 * wait for replies and close the window. Everything seen is written, one line per event, to a
 * record file. Every other method answers E_NOTIMPL.
 *
 *   TESSEL_STAND_IN_SCRIPT  file of steps, one a line:
 *                             post TEXT          a web message from the page's own document
 *                             post-until NEEDLE ID JSON
 *                                                as post, again each time the reply with that id
 *                                                lacks NEEDLE (no blanks in it): waits for the
 *                                                database, or for the watcher; only the last
 *                                                reply counts towards await
 *                             post-from URI TEXT a web message from a document at URI
 *                             request URI        a resource request, as a page would make it
 *                             navigate URI       the page goes to another document at once
 *                             await N            go on once N replies have arrived in all
 *                             close              close the window the web view is in
 *   TESSEL_STAND_IN_RECORD  file the events are written to:
 *                             environment USER_DATA_FOLDER
 *                             scheme NAME secure=0|1 authority=0|1
 *                             filter URI
 *                             script LENGTH FIRST_LINE (a script added for every document)
 *                             navigate URI
 *                             served URI STATUS TYPE LENGTH (or "unserved URI")
 *                             reply TEXT
 *
 * Written in C against the SDK's C declarations, so that each object is a vtable of function
 * pointers: the slots that are not implemented all point at one function that returns
 * E_NOTIMPL, which the x64 calling convention allows whatever the slot's parameters. */
#define COBJMACROS
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <objbase.h>
#include <WebView2.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

/* ---- record and script ---- */

static FILE* record_file;
/* The script's non-empty lines, each copied with its CR/LF stripped; next_step indexes the step
   run_steps will take up next. */
static char** steps;
static size_t step_count, next_step;
/* Counts every reply the program posts to the page; await steps compare against this total. */
static size_t replies_seen;
static char* last_reply;  /* the latest reply's text, "ID JSON" */
static int step_posted;   /* the current post-until step has posted and waits */

/* Sizes the UTF-8 output first (length -1 includes the NUL), then converts; a failed conversion
   still returns an empty allocated string, and the caller frees the result either way. */
static char* narrow(const wchar_t* text) {
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
  char* out = malloc(length > 0 ? (size_t)length : 1);
  if (length <= 0) {
    out[0] = '\0';
    return out;
  }
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out, length, NULL, NULL);
  return out;
}

/* The UTF-8 to UTF-16 counterpart of narrow, with the same sizing pass and the same empty result
   on failure. */
static wchar_t* widen(const char* text) {
  int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
  wchar_t* out = malloc(sizeof(wchar_t) * (length > 0 ? (size_t)length : 1));
  if (length <= 0) {
    out[0] = L'\0';
    return out;
  }
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out, length);
  return out;
}

/* Out-strings of COM methods must come from CoTaskMemAlloc so that the program can release them
   with CoTaskMemFree; a failed allocation returns NULL. */
static LPWSTR co_task_copy(const wchar_t* text) {
  size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  LPWSTR copy = CoTaskMemAlloc(bytes);
  if (copy) memcpy(copy, text, bytes);
  return copy;
}

/* Does nothing when no record file is open; each event is written as one line and flushed at once,
   so the file holds every event already seen whenever the process ends. */
static void record(const char* format, ...) {
  if (!record_file) return;
  va_list args;
  va_start(args, format);
  vfprintf(record_file, format, args);
  va_end(args);
  fputc('\n', record_file);
  fflush(record_file);
}

/* Takes both paths from the environment; each non-empty script line becomes one step, and
   stripping CR/LF lets scripts with Windows line ends work. */
static void open_files(void) {
  if (record_file) return;
  const char* record_path = getenv("TESSEL_STAND_IN_RECORD");
  if (record_path) record_file = fopen(record_path, "wb");
  const char* script_path = getenv("TESSEL_STAND_IN_SCRIPT");
  FILE* script = script_path ? fopen(script_path, "rb") : NULL;
  if (!script) return;
  char line[65536];
  while (fgets(line, sizeof line, script)) {
    size_t length = strcspn(line, "\r\n");
    line[length] = '\0';
    if (length == 0) continue;
    steps = realloc(steps, sizeof(char*) * (step_count + 1));
    steps[step_count++] = _strdup(line);
  }
  fclose(script);
}

/* ---- the generic object ---- */

static HRESULT STDMETHODCALLTYPE not_implemented(void) { return E_NOTIMPL; }

/* Treats the vtable struct as an array of function pointers and points every slot at
   not_implemented, e.g. a 24-byte table on x64 gets 3 slots. */
static void fill_not_implemented(void* table, size_t size) {
  void (**slots)(void) = table;
  for (size_t i = 0; i < size / sizeof(*slots); ++i) slots[i] = (void (*)(void))not_implemented;
}

/* Every object starts with its vtable, then this header. */
typedef struct Object {
  /* The vtable pointer comes first, so a pointer to any object is also a valid interface pointer;
     object_query reads refs and iid. */
  void* vtable;
  LONG refs;
  const IID* iid;
} Object;

/* Answers only for IUnknown and for the single interface the object was created with, handing back
   the same pointer with one more reference. */
static HRESULT STDMETHODCALLTYPE object_query(void* self, REFIID riid, void** out) {
  Object* object = self;
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, &IID_IUnknown) || IsEqualIID(riid, object->iid)) {
    *out = self;
    InterlockedIncrement(&object->refs);
    return S_OK;
  }
  *out = NULL;
  return E_NOINTERFACE;
}

static ULONG STDMETHODCALLTYPE object_add_ref(void* self) { return InterlockedIncrement(&((Object*)self)->refs); }

/* Objects live as long as the process: a test run is short. */
static ULONG STDMETHODCALLTYPE object_release(void* self) { return InterlockedDecrement(&((Object*)self)->refs); }

/* Fills the whole table, then overwrites the three IUnknown slots; the void** casts are needed
   because each interface types its self parameter differently. */
#define SET_UNKNOWN(table)                               \
  do {                                                   \
    fill_not_implemented(&(table), sizeof(table));       \
    *(void**)&(table).QueryInterface = object_query;     \
    *(void**)&(table).AddRef = object_add_ref;           \
    *(void**)&(table).Release = object_release;          \
  } while (0)

/* calloc zeroes the fields after the header, so pointers added by Request, Response and the others
   start NULL; the count starts at 1 for the caller. */
static void* new_object(size_t size, void* vtable, const IID* iid) {
  Object* object = calloc(1, size);
  object->vtable = vtable;
  object->refs = 1;
  object->iid = iid;
  return object;
}

/* ---- the one web view ---- */

static HWND parent_window;
static HWND message_window;  /* the stand-in's own, for asynchronous steps */
static wchar_t* page_uri;
/* The single environment, controller and web view made at environment creation; every getter hands
   out these same objects. */
static ICoreWebView2Environment* the_environment;
static ICoreWebView2Controller* the_controller;
static ICoreWebView2* the_web_view;
/* Handlers the program registered, each held by the reference taken at registration; NULL until
   registered, in which case the matching events are skipped. */
static ICoreWebView2WebResourceRequestedEventHandler* resource_handler;
static ICoreWebView2WebMessageReceivedEventHandler* message_handler;
static ICoreWebView2NavigationStartingEventHandler* navigation_handler;
static ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environment_done;
static ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* controller_done;

/* Private messages for the message-only window, numbered consecutively from WM_APP + 40 and
   handled in stand_in_procedure. */
enum { kEnvironmentReady = WM_APP + 40, kControllerReady, kLoadPage, kRunSteps };

/* Queuing to the message window makes each callback run later from the program's own message loop,
   not inside the call that triggered it. */
static void post(UINT message) { PostMessageW(message_window, message, 0, 0); }

/* ---- response ---- */

typedef struct Response {
  /* Starts with the same three fields as Object, so the generic IUnknown methods work on it; the
     stream is held with a reference and the headers are a copy. */
  ICoreWebView2WebResourceResponseVtbl* vtable;
  LONG refs;
  const IID* iid;
  IStream* content;
  int status;
  wchar_t* headers;
} Response;

static ICoreWebView2WebResourceResponseVtbl response_vtable;

/* ---- request and its event ---- */

typedef struct Request {
  ICoreWebView2WebResourceRequestVtbl* vtable;
  LONG refs;
  const IID* iid;
  wchar_t* uri;
} Request;

/* Returns a CoTaskMem copy of the request's URI that the caller frees. */
static HRESULT STDMETHODCALLTYPE request_get_uri(ICoreWebView2WebResourceRequest* self, LPWSTR* uri) {
  *uri = co_task_copy(((Request*)self)->uri);
  return S_OK;
}

/* Every request is reported as a GET. */
static HRESULT STDMETHODCALLTYPE request_get_method(ICoreWebView2WebResourceRequest* self, LPWSTR* method) {
  (void)self;
  *method = co_task_copy(L"GET");
  return S_OK;
}

typedef struct RequestArgs {
  ICoreWebView2WebResourceRequestedEventArgsVtbl* vtable;
  LONG refs;
  const IID* iid;
  Request* request;
  Response* response;
} RequestArgs;

/* Hands out the request with an added reference, as a COM getter must. */
static HRESULT STDMETHODCALLTYPE args_get_request(ICoreWebView2WebResourceRequestedEventArgs* self,
                                                  ICoreWebView2WebResourceRequest** request) {
  RequestArgs* args = (RequestArgs*)self;
  object_add_ref(args->request);
  *request = (ICoreWebView2WebResourceRequest*)args->request;
  return S_OK;
}

/* Keeps the program's response with a reference taken, where request_resource reads it once the
   handler returns; NULL leaves no response. */
static HRESULT STDMETHODCALLTYPE args_put_response(ICoreWebView2WebResourceRequestedEventArgs* self,
                                                   ICoreWebView2WebResourceResponse* response) {
  RequestArgs* args = (RequestArgs*)self;
  if (response) object_add_ref(response);
  args->response = (Response*)response;
  return S_OK;
}

/* Every request reports the document context, whatever kind of resource it names. */
static HRESULT STDMETHODCALLTYPE args_get_context(ICoreWebView2WebResourceRequestedEventArgs* self,
                                                  COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) {
  (void)self;
  *context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
  return S_OK;
}

static ICoreWebView2WebResourceRequestVtbl request_vtable;
static ICoreWebView2WebResourceRequestedEventArgsVtbl request_args_vtable;

/* The content type from "Content-Type: TYPE\r\n..." headers. */
static void header_value(const wchar_t* headers, const wchar_t* name, char* out, size_t size) {
  out[0] = '\0';
  if (!headers) return;
  /* Finds the header name anywhere in the block, skips spaces after it and copies up to the line
     end, e.g. "Content-Type: text/html\r\n" yields "text/html"; snprintf truncates to the caller's
     buffer. */
  const wchar_t* at = wcsstr(headers, name);
  if (!at) return;
  at += wcslen(name);
  while (*at == L' ') ++at;
  size_t length = wcscspn(at, L"\r\n");
  wchar_t* value = calloc(length + 1, sizeof(wchar_t));
  memcpy(value, at, length * sizeof(wchar_t));
  char* text = narrow(value);
  snprintf(out, size, "%s", text);
  free(text);
  free(value);
}

/* Asks the program for one address; returns the body (NUL-terminated), or NULL. */
static char* request_resource(const wchar_t* uri, size_t* length) {
  /* The program's handler runs synchronously on this call; whatever response it puts is read back
     right after, with no message loop in between. */
  Request* request = new_object(sizeof(Request), &request_vtable, &IID_ICoreWebView2WebResourceRequest);
  request->uri = _wcsdup(uri);
  RequestArgs* args = new_object(sizeof(RequestArgs), &request_args_vtable, &IID_ICoreWebView2WebResourceRequestedEventArgs);
  args->request = request;
  char* uri_text = narrow(uri);
  if (resource_handler) {
    ICoreWebView2WebResourceRequestedEventHandler_Invoke(resource_handler, the_web_view,
                                                         (ICoreWebView2WebResourceRequestedEventArgs*)args);
  }
  /* No handler registered, or a handler that left no response, counts as unserved. */
  if (!args->response) {
    record("unserved %s", uri_text);
    free(uri_text);
    return NULL;
  }
  char* body = malloc(1);
  size_t size = 0;
  if (args->response->content) {
    LARGE_INTEGER start = {0};
    /* Seeks to the start so the whole stream is read whatever position it was left at; the body is
       read in 4096-byte chunks. */
    IStream_Seek(args->response->content, start, STREAM_SEEK_SET, NULL);
    char chunk[4096];
    ULONG read = 0;
    while (SUCCEEDED(IStream_Read(args->response->content, chunk, sizeof chunk, &read)) && read > 0) {
      body = realloc(body, size + read + 1);
      memcpy(body + size, chunk, read);
      size += read;
    }
  }
  /* The extra byte from each allocation holds a NUL, so the page can be scanned with string
     functions; no content gives an empty body of size 0. */
  body[size] = '\0';
  char type[256];
  header_value(args->response->headers, L"Content-Type:", type, sizeof type);
  /* A dash stands for a missing content type, so the line always has four fields after "served". */
  record("served %s %d %s %zu", uri_text, args->response->status, type[0] ? type : "-", size);
  free(uri_text);
  *length = size;
  return body;
}

/* Asks for one address the page names, taken relative to the page's origin. */
static void request_named(const char* path, size_t length) {
  char* origin = narrow(page_uri);
  char* after_scheme = strstr(origin, "://");
  char* slash = after_scheme ? strchr(after_scheme + 3, '/') : NULL;
  if (slash) *slash = '\0';
  /* Room for the origin, the name, a possible added slash and the NUL; the slash is inserted only
     when the name does not begin with one. */
  char* full = malloc(strlen(origin) + length + 2);
  sprintf(full, "%s%s%.*s", origin, path[0] == '/' ? "" : "/", (int)length, path);
  wchar_t* uri = widen(full);
  size_t ignored;
  free(request_resource(uri, &ignored));
  free(uri);
  free(full);
  free(origin);
}

/* What the page names, in document order: every src="..." of a script and every href="..." of
 * a link (style sheets, preloaded scripts, the icon), as a browser would load them. */
static void request_page_parts(const char* html) {
  /* Only tags beginning "<script" or "<link" are looked at; the attribute must have a leading
     space, double quotes and close before the tag's '>', so single-quoted or unquoted values are
     skipped, and scanning stops at a tag that never closes. */
  for (const char* at = html; (at = strchr(at, '<')) != NULL; ++at) {
    const char* attribute;
    if (strncmp(at, "<script", 7) == 0) {
      attribute = " src=\"";
    } else if (strncmp(at, "<link", 5) == 0) {
      attribute = " href=\"";
    } else {
      continue;
    }
    const char* end = strchr(at, '>');
    if (!end) break;
    const char* value = strstr(at, attribute);
    if (value && value < end) {
      value += strlen(attribute);
      const char* close = strchr(value, '"');
      if (close && close < end) request_named(value, (size_t)(close - value));
    }
  }
}

/* ---- web message event ---- */

typedef struct MessageArgs {
  /* Holds copies of the source URI and message text that the getters hand out as CoTaskMem
     strings. */
  ICoreWebView2WebMessageReceivedEventArgsVtbl* vtable;
  LONG refs;
  const IID* iid;
  wchar_t* source;
  wchar_t* text;
} MessageArgs;

static HRESULT STDMETHODCALLTYPE message_get_source(ICoreWebView2WebMessageReceivedEventArgs* self, LPWSTR* source) {
  *source = co_task_copy(((MessageArgs*)self)->source);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE message_get_text(ICoreWebView2WebMessageReceivedEventArgs* self, LPWSTR* text) {
  *text = co_task_copy(((MessageArgs*)self)->text);
  return S_OK;
}

static ICoreWebView2WebMessageReceivedEventArgsVtbl message_args_vtable;

/* The message reaches the program's handler synchronously; with no handler registered it is
   dropped without a record line. */
static void post_web_message(const wchar_t* source, const char* text) {
  MessageArgs* args = new_object(sizeof(MessageArgs), &message_args_vtable, &IID_ICoreWebView2WebMessageReceivedEventArgs);
  args->source = _wcsdup(source);
  args->text = widen(text);
  if (message_handler) {
    ICoreWebView2WebMessageReceivedEventHandler_Invoke(message_handler, the_web_view,
                                                       (ICoreWebView2WebMessageReceivedEventArgs*)args);
  }
}

/* ---- the steps ---- */

static void load_document(void);
static void set_page_uri(const wchar_t* uri);

/* Runs steps from next_step until one has to wait: a short await, a post-until waiting for its
   reply, or close. kLoadPage and each reply's kRunSteps call it again to pick up where it stopped. */
static void run_steps(void) {
  while (next_step < step_count) {
    const char* step = steps[next_step];
    if (strncmp(step, "await ", 6) == 0) {
      /* E.g. "await 3" after 2 replies returns here, and the third reply's kRunSteps retries the
         same step. */
      if (replies_seen < strtoul(step + 6, NULL, 10)) return;  /* a reply runs the steps again */
    } else if (strncmp(step, "post-until ", 11) == 0) {
      const char* needle_start = step + 11;
      const size_t needle_length = strcspn(needle_start, " ");
      /* The message is everything after the needle, "ID JSON", and is posted whole; id_length is
         the length of its first word, e.g. "post-until ok 4 {...}" posts "4 {...}" and waits for a
         reply starting "4 ". */
      const char* message = needle_start + needle_length + (needle_start[needle_length] ? 1 : 0);
      const size_t id_length = strcspn(message, " ");
      if (step_posted) {
        /* Only the reply to this step's message decides; a reply runs the steps again. */
        if (!last_reply || strncmp(last_reply, message, id_length) != 0 || last_reply[id_length] != ' ') return;
        char* needle = calloc(needle_length + 1, 1);
        memcpy(needle, needle_start, needle_length);
        /* The needle is searched only after the id, so an id that contains the needle cannot end
           the step. */
        const int found = strstr(last_reply + id_length, needle) != NULL;
        free(needle);
        if (found) {
          step_posted = 0;
          ++next_step;
          continue;
        }
        /* A reply that sends the message out again is taken back from replies_seen, so e.g. three
           tries count as one reply towards await. */
        --replies_seen;
      }
      /* The previous reply is dropped before posting, so only a reply that arrives after this post
         can end the step. */
      free(last_reply);
      last_reply = NULL;
      step_posted = 1;
      post_web_message(page_uri, message);
      return;
    } else if (strncmp(step, "post ", 5) == 0) {
      /* next_step moves on before the message goes out, so a run of the steps reached while the
         handler runs starts past this step. */
      ++next_step;
      post_web_message(page_uri, step + 5);
      continue;
    } else if (strncmp(step, "post-from ", 10) == 0) {
      const char* uri = step + 10;
      const char* space = strchr(uri, ' ');
      /* A post-from with no space after the URI posts nothing and is skipped by the shared step
         advance below. */
      if (space) {
        char* source = calloc((size_t)(space - uri) + 1, 1);
        memcpy(source, uri, (size_t)(space - uri));
        wchar_t* wide = widen(source);
        ++next_step;
        post_web_message(wide, space + 1);
        free(wide);
        free(source);
        continue;
      }
    } else if (strncmp(step, "request ", 8) == 0) {
      /* The body is discarded; the served or unserved record line is what the step leaves behind. */
      wchar_t* uri = widen(step + 8);
      size_t ignored;
      free(request_resource(uri, &ignored));
      free(uri);
    } else if (strncmp(step, "navigate ", 9) == 0) {
      /* The new document loads here and now, not through kLoadPage and not through the program's
         Navigate, so the following steps already see the new page. */
      wchar_t* uri = widen(step + 9);
      set_page_uri(uri);
      free(uri);
      load_document();
    } else if (strcmp(step, "close") == 0) {
      ++next_step;
      /* Closes the window the program passed to CreateCoreWebView2Controller; steps after close
         run only if another reply or load calls run_steps. */
      PostMessageW(parent_window, WM_CLOSE, 0, 0);
      return;
    } else {
      /* Unknown steps are recorded and skipped, not treated as errors. */
      record("unknown step %s", step);
    }
    ++next_step;
  }
}

/* ---- web view ---- */

static ICoreWebView2Vtbl web_view_vtable;

/* Shared by the program's Navigate and the navigate step; every change of page leaves a navigate
   line in the record. */
static void set_page_uri(const wchar_t* uri) {
  free(page_uri);
  page_uri = _wcsdup(uri);
  char* text = narrow(uri);
  record("navigate %s", text);
  free(text);
}

/* Returns at once; the page and its parts are served, and the steps started, from the message loop
   through kLoadPage. */
static HRESULT STDMETHODCALLTYPE web_view_navigate(ICoreWebView2* self, LPCWSTR uri) {
  (void)self;
  set_page_uri(uri);
  post(kLoadPage);
  return S_OK;
}

/* Records the script's UTF-8 length and first line, never runs it, and reports success with id "1"
   synchronously. */
static HRESULT STDMETHODCALLTYPE web_view_add_script(ICoreWebView2* self, LPCWSTR script,
                                                     ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done) {
  (void)self;
  char* text = narrow(script);
  size_t first_line = strcspn(text, "\n");
  record("script %zu %.*s", strlen(text), (int)first_line, text);
  free(text);
  if (done) ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler_Invoke(done, S_OK, L"1");
  return S_OK;
}

/* The filter is only recorded; every request reaches the handler whatever filters were added. */
static HRESULT STDMETHODCALLTYPE web_view_add_filter(ICoreWebView2* self, LPCWSTR uri,
                                                     COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  (void)self;
  (void)context;
  char* text = narrow(uri);
  record("filter %s", text);
  free(text);
  return S_OK;
}

/* Each event keeps one handler slot, so registering again replaces the pointer; tokens are the
   fixed values 1, 2 and 3, and the remove methods answer E_NOTIMPL. */
static HRESULT STDMETHODCALLTYPE web_view_add_resource_handler(ICoreWebView2* self,
                                                               ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                               EventRegistrationToken* token) {
  (void)self;
  ICoreWebView2WebResourceRequestedEventHandler_AddRef(handler);
  resource_handler = handler;
  token->value = 1;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE web_view_add_message_handler(ICoreWebView2* self,
                                                              ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                              EventRegistrationToken* token) {
  (void)self;
  ICoreWebView2WebMessageReceivedEventHandler_AddRef(handler);
  message_handler = handler;
  token->value = 2;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE web_view_add_navigation_handler(ICoreWebView2* self,
                                                                 ICoreWebView2NavigationStartingEventHandler* handler,
                                                                 EventRegistrationToken* token) {
  (void)self;
  ICoreWebView2NavigationStartingEventHandler_AddRef(handler);
  navigation_handler = handler;
  token->value = 3;
  return S_OK;
}

/* Each reply replaces last_reply and counts; run_steps is scheduled through kRunSteps instead of
   called, so a reply made while a step is posting does not re-enter the step loop. */
static HRESULT STDMETHODCALLTYPE web_view_post_string(ICoreWebView2* self, LPCWSTR text) {
  (void)self;
  char* reply = narrow(text);
  record("reply %s", reply);
  free(last_reply);
  last_reply = reply;
  ++replies_seen;
  post(kRunSteps);
  return S_OK;
}

/* ---- controller ---- */

static ICoreWebView2ControllerVtbl controller_vtable;
/* Kept only so get_Bounds returns what put_Bounds last stored. */
static RECT controller_bounds;

static HRESULT STDMETHODCALLTYPE controller_put_bounds(ICoreWebView2Controller* self, RECT bounds) {
  (void)self;
  controller_bounds = bounds;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE controller_get_bounds(ICoreWebView2Controller* self, RECT* bounds) {
  (void)self;
  *bounds = controller_bounds;
  return S_OK;
}

/* Visibility is accepted and ignored. */
static HRESULT STDMETHODCALLTYPE controller_put_visible(ICoreWebView2Controller* self, BOOL visible) {
  (void)self;
  (void)visible;
  return S_OK;
}

/* Always the one web view, with a reference added for the caller. */
static HRESULT STDMETHODCALLTYPE controller_get_web_view(ICoreWebView2Controller* self, ICoreWebView2** web_view) {
  (void)self;
  ICoreWebView2_AddRef(the_web_view);
  *web_view = the_web_view;
  return S_OK;
}

/* ---- environment ---- */

static ICoreWebView2EnvironmentVtbl environment_vtable;

/* Remembers the parent window for the close step; completion reaches the program later from the
   message loop through kControllerReady. */
static HRESULT STDMETHODCALLTYPE environment_create_controller(ICoreWebView2Environment* self, HWND parent,
                                                               ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) {
  (void)self;
  parent_window = parent;
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_AddRef(done);
  controller_done = done;
  post(kControllerReady);
  return S_OK;
}

/* The reason is ignored, NULL headers become an empty string, and the stream is kept with a
   reference for request_resource to read. */
static HRESULT STDMETHODCALLTYPE environment_create_response(ICoreWebView2Environment* self, IStream* content,
                                                             int status, LPCWSTR reason, LPCWSTR headers,
                                                             ICoreWebView2WebResourceResponse** out) {
  (void)self;
  (void)reason;
  Response* response = new_object(sizeof(Response), &response_vtable, &IID_ICoreWebView2WebResourceResponse);
  if (content) IStream_AddRef(content);
  response->content = content;
  response->status = status;
  response->headers = _wcsdup(headers ? headers : L"");
  *out = (ICoreWebView2WebResourceResponse*)response;
  return S_OK;
}

/* Runs on each environment creation; response_vtable gets only IUnknown, because request_resource
   reads the response's fields directly instead of through its getters. */
static void set_up_vtables(void) {
  SET_UNKNOWN(environment_vtable);
  *(void**)&environment_vtable.CreateCoreWebView2Controller = environment_create_controller;
  *(void**)&environment_vtable.CreateWebResourceResponse = environment_create_response;

  SET_UNKNOWN(controller_vtable);
  *(void**)&controller_vtable.put_Bounds = controller_put_bounds;
  *(void**)&controller_vtable.get_Bounds = controller_get_bounds;
  *(void**)&controller_vtable.put_IsVisible = controller_put_visible;
  *(void**)&controller_vtable.get_CoreWebView2 = controller_get_web_view;

  SET_UNKNOWN(web_view_vtable);
  *(void**)&web_view_vtable.Navigate = web_view_navigate;
  *(void**)&web_view_vtable.AddScriptToExecuteOnDocumentCreated = web_view_add_script;
  *(void**)&web_view_vtable.AddWebResourceRequestedFilter = web_view_add_filter;
  *(void**)&web_view_vtable.add_WebResourceRequested = web_view_add_resource_handler;
  *(void**)&web_view_vtable.add_WebMessageReceived = web_view_add_message_handler;
  *(void**)&web_view_vtable.add_NavigationStarting = web_view_add_navigation_handler;
  *(void**)&web_view_vtable.PostWebMessageAsString = web_view_post_string;

  SET_UNKNOWN(response_vtable);
  SET_UNKNOWN(request_vtable);
  *(void**)&request_vtable.get_Uri = request_get_uri;
  *(void**)&request_vtable.get_Method = request_get_method;
  SET_UNKNOWN(request_args_vtable);
  *(void**)&request_args_vtable.get_Request = args_get_request;
  *(void**)&request_args_vtable.put_Response = args_put_response;
  *(void**)&request_args_vtable.get_ResourceContext = args_get_context;
  SET_UNKNOWN(message_args_vtable);
  *(void**)&message_args_vtable.get_Source = message_get_source;
  *(void**)&message_args_vtable.TryGetWebMessageAsString = message_get_text;
}

/* Navigation-starting arguments implement only IUnknown, so every getter or setter the program
   calls on them answers E_NOTIMPL. */
static ICoreWebView2NavigationStartingEventArgsVtbl navigation_args_vtable;

/* A new top-level document: the navigation event, then the page and what it names. */
static void load_document(void) {
  /* The navigation-starting event fires before the page is requested, matching the order in which
     a program sees a real navigation. */
  if (navigation_handler) {
    SET_UNKNOWN(navigation_args_vtable);
    void* args = new_object(sizeof(Object), &navigation_args_vtable, &IID_ICoreWebView2NavigationStartingEventArgs);
    ICoreWebView2NavigationStartingEventHandler_Invoke(navigation_handler, the_web_view, args);
  }
  size_t length = 0;
  char* html = request_resource(page_uri, &length);
  /* The parts the page names are requested only when the page itself was served. */
  if (html) request_page_parts(html);
  free(html);
}

/* Dispatches the private messages; kLoadPage serves the page and its parts before running steps,
   so the first steps run against a loaded page. */
static LRESULT CALLBACK stand_in_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kEnvironmentReady:
      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_Invoke(environment_done, S_OK, the_environment);
      return 0;
    case kControllerReady:
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler_Invoke(controller_done, S_OK, the_controller);
      return 0;
    case kLoadPage:
      load_document();
      run_steps();
      return 0;
    case kRunSteps:
      run_steps();
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

/* Options that are NULL or lack the Options4 interface record nothing; each registration is
   released and the array freed with CoTaskMemFree after its line is recorded. */
static void record_schemes(ICoreWebView2EnvironmentOptions* options) {
  ICoreWebView2EnvironmentOptions4* with_schemes = NULL;
  if (!options || FAILED(ICoreWebView2EnvironmentOptions_QueryInterface(options, &IID_ICoreWebView2EnvironmentOptions4,
                                                                        (void**)&with_schemes))) {
    return;
  }
  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** schemes = NULL;
  if (SUCCEEDED(ICoreWebView2EnvironmentOptions4_GetCustomSchemeRegistrations(with_schemes, &count, &schemes))) {
    for (UINT32 i = 0; i < count; ++i) {
      LPWSTR name = NULL;
      BOOL secure = FALSE, authority = FALSE;
      ICoreWebView2CustomSchemeRegistration_get_SchemeName(schemes[i], &name);
      ICoreWebView2CustomSchemeRegistration_get_TreatAsSecure(schemes[i], &secure);
      ICoreWebView2CustomSchemeRegistration_get_HasAuthorityComponent(schemes[i], &authority);
      char* text = narrow(name ? name : L"");
      record("scheme %s secure=%d authority=%d", text, secure ? 1 : 0, authority ? 1 : 0);
      free(text);
      CoTaskMemFree(name);
      ICoreWebView2CustomSchemeRegistration_Release(schemes[i]);
    }
    CoTaskMemFree(schemes);
  }
  ICoreWebView2EnvironmentOptions4_Release(with_schemes);
}

/* Always succeeds with a fixed version string, so the program sees a runtime as present; the
   folder is ignored. */
__declspec(dllexport) HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR folder, LPWSTR* version) {
  (void)folder;
  if (!version) return E_POINTER;
  *version = co_task_copy(L"0.0.0.0 stand-in");
  return S_OK;
}

/* Opens the record and script, fills the vtables, records the user data folder and schemes, then
   builds the message window and the three singletons before posting the completion. */
__declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  (void)folder;
  if (!done) return E_POINTER;
  open_files();
  set_up_vtables();
  char* data = narrow(user_data_folder ? user_data_folder : L"");
  record("environment %s", data);
  free(data);
  record_schemes(options);

  WNDCLASSW wc = {0};
  wc.lpfnWndProc = stand_in_procedure;
  wc.hInstance = GetModuleHandleW(NULL);
  wc.lpszClassName = L"tessel_webview2_stand_in";
  RegisterClassW(&wc);
  /* HWND_MESSAGE makes a message-only window that is never shown; its messages run only while the
     creating thread pumps messages. */
  message_window = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
  /* Without the message window nothing asynchronous can run, so creation fails and done is never
     called. */
  if (!message_window) return E_FAIL;

  the_environment = new_object(sizeof(Object), &environment_vtable, &IID_ICoreWebView2Environment);
  the_controller = new_object(sizeof(Object), &controller_vtable, &IID_ICoreWebView2Controller);
  the_web_view = new_object(sizeof(Object), &web_view_vtable, &IID_ICoreWebView2);
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler_AddRef(done);
  environment_done = done;
  post(kEnvironmentReady);  /* answered from the message loop, as the real loader does */
  return S_OK;
}
