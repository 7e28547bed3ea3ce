#include "shell/gtk/web_context.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/folder_link.h"
#include "platform/known_folders.h"
#include "platform/path_text.h"
#include "platform/utf.h"
#include "shell/bridge/app_origin.h"
#include "shell/gtk/web_view_settings.h"
#include "shell/facilities/log.h"
#include "shell/page_files/page_request.h"

namespace tessel::shell::gtk {
namespace {

void serve_request(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto* files = static_cast<const EmbeddedPageFiles*>(user_data);
  const PageFileLookup lookup = [files](const PageFileKey& key) { return files->get(key); };
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto served = serve_page_file(lookup, path ? path : "");
  if (!served) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, served.error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto* bytes = new std::vector<std::uint8_t>(std::move(served->bytes));
  GBytes* body = g_bytes_new_with_free_func(
      bytes->data(), bytes->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_content_type(response, served->mime_type.c_str());
  // The same type as a header, so that the page's own requests see it too.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", served->mime_type.c_str());
  // The page has no frames, and a frame of its own origin (a blob: address) could reach into the
  // page's document and so into the bridge. The policy forbids frames only, so the page's inline
  // scripts still run.
  soup_message_headers_append(headers, "Content-Security-Policy", "frame-src 'none'");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

// The folder as WebKit can name it. WebKit keeps paths as Unicode text: bytes that are not UTF-8
// would reach it as an empty path and its folders would land in the working folder, so such a
// folder is made here and reached through a link of a UTF-8 name. Nothing when no link can be made.
std::optional<std::string> webkit_folder(const std::filesystem::path& folder, const std::string& identifier,
                                         std::string_view link_name) {
  const std::string dir = folder.string();
  if (platform::is_valid_utf8(dir)) return dir;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  Result<std::filesystem::path> link = error ? Result<std::filesystem::path>(fail(error.message()))
                                             : platform::utf8_folder_link(folder, identifier, link_name);
  if (link) return link->string();
  const std::string line = "The web view keeps no data in this run: WebKitGTK cannot use the folder " +
                           platform::path_text(folder) + ", whose name is not UTF-8 (" + link.error() + ")\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return std::nullopt;
}

WebKitWebsiteDataManager* create_data_manager(const AppContext& context) {
  const auto data = platform::local_app_data_folder();
  const auto cache = platform::cache_folder();
  if (!data || !cache) {
    // Without a home folder the profile lives in memory for this run only.
    log_error(kLogTarget, "no local application-data or cache folder; the web view keeps no data");
    return webkit_website_data_manager_new_ephemeral();
  }
  // The profile (local storage) beside the logs; the caches where the user's caches go.
  const std::string& identifier = context.config.identifier;
  platform::remove_stale_utf8_folder_links(identifier);
  const auto data_dir = webkit_folder(*data / identifier, identifier, "profile");
  if (!data_dir) return webkit_website_data_manager_new_ephemeral();
  const auto cache_dir = webkit_folder(*cache / identifier, identifier, "cache");
  if (!cache_dir) return webkit_website_data_manager_new_ephemeral();
  return webkit_website_data_manager_new("base-data-directory", data_dir->c_str(), "base-cache-directory",
                                         cache_dir->c_str(), nullptr);
}

}  // namespace

WebKitWebContext* create_web_context(const AppContext& context) {
  WebKitWebsiteDataManager* data = create_data_manager(context);
  WebKitWebContext* web_context = new_web_context(data);
  g_object_unref(data);

  const std::string scheme(kAppScheme);
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), serve_request,
                                         const_cast<EmbeddedPageFiles*>(&context.page_files), nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(web_context),
                                                        scheme.c_str());
  return web_context;
}

}  // namespace tessel::shell::gtk
