// Requests of the web view answered from the real embedded page build.
#include <gtest/gtest.h>

#include <string>

#include "shell/page_files/embedded_page_files.h"
#include "shell/page_files/page_request.h"

namespace tessel::shell {
namespace {

// The first embedded key under `folder` that ends in `ending`; the build names them by hash.
std::string key_like(std::string_view folder, std::string_view ending) {
  for (const auto& [key, block] : EmbeddedPageFiles().iter()) {
    if (key.starts_with(folder) && key.ends_with(ending)) return std::string(key);
  }
  ADD_FAILURE() << "no page file " << folder << "*" << ending;
  return {};
}

TEST(ServedPageFiles, RequestsAreAnsweredFromThePageBuild) {
  const EmbeddedPageFiles files;
  const PageFileLookup lookup = [&](const PageFileKey& key) { return files.get(key); };
  const std::string logo = key_like("/_app/static/media/icon.", ".png");
  const std::string font = key_like("/_app/static/media/", ".woff2");
  const std::string style = key_like("/_app/static/css/", ".css");

  struct Case {
    std::string request;
    std::string file;  // whose bytes come back
    std::string mime;
  };
  const Case cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/settings", "/index.html", "text/html"},
      {"/404", "/404.html", "text/html"},
      {"/404/", "/404.html", "text/html"},
      {"/_app/static/chunks/page-mistyped.js", "/index.html", "text/javascript"},
      {"/index%2Ehtml", "/index.html", "text/html"},
      {"/icon.png", "/icon.png", "image/png"},
      {logo, "/icon.png", "image/png"},  // the media copy is the same image
      {"/favicon.ico", "/favicon.ico", "image/vnd.microsoft.icon"},
      {font, font, "application/font-woff"},
      {style, style, "text/css"},
      {"/splashscreen.html", "/splashscreen.html", "text/html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("request \"" + c.request + "\"");
    const auto expected = files.get(PageFileKey(c.file));
    ASSERT_TRUE(expected.has_value()) << c.file;
    auto served = serve_page_file(lookup, c.request);
    ASSERT_TRUE(served.ok()) << served.error();
    EXPECT_TRUE(served->bytes == *expected) << "not the bytes of " << c.file;
    EXPECT_EQ(served->mime_type, c.mime);
  }
}

}  // namespace
}  // namespace tessel::shell
