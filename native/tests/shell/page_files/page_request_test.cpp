#include "shell/page_files/page_request.h"

#include <gtest/gtest.h>

#include <map>

#include "shell/facilities/log.h"
#include "shell/page_files/mime_type.h"

namespace tessel::shell {
namespace {

using namespace std::string_view_literals;

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR...";
const std::string kWoff2(std::string_view("wOF2\x00\x01\x00\x00rest", 12));
const std::string kIco = std::string("\x00\x00\x01\x00\x04\x00", 6) + "icon";

// A small page table: the page, the not-found page under both its keys, and typed samples.
const std::map<std::string, std::string>& fixture() {
  static const std::map<std::string, std::string> files{
      {"/index.html", "<html>the page</html>"},
      {"/404.html", "<html>404</html>"},
      {"/404/index.html", "<html>404</html>"},
      {"/index.txt", "tree"},
      {"/favicon.ico", kIco},
      {"/icon.png", kPng},
      {"/_app/static/media/anton.woff2", kWoff2},
      {"/_app/static/css/site.css", "body{}"},
      {"/logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
      {"/disguised.svg", kPng},
      {"/data.json", "{}"},
  };
  return files;
}

std::optional<std::vector<std::uint8_t>> lookup(const PageFileKey& key) {
  auto it = fixture().find(key.str());
  if (it == fixture().end()) return std::nullopt;
  return bytes_of(it->second);
}

struct ServeCase {
  std::string request;
  std::string served_key;  // whose bytes come back
  std::string mime;
};

void PrintTo(const ServeCase& c, std::ostream* os) { *os << '"' << c.request << '"'; }

class ServePageFile : public testing::TestWithParam<ServeCase> {};

TEST_P(ServePageFile, ServesTheRightBytesWithTheRightType) {
  const ServeCase& c = GetParam();
  auto served = serve_page_file(lookup, c.request);
  ASSERT_TRUE(served.ok()) << served.error();
  EXPECT_EQ(served->bytes, bytes_of(fixture().at(c.served_key))) << "request " << c.request;
  EXPECT_EQ(served->mime_type, c.mime) << "request " << c.request;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ServePageFile,
    testing::Values(
        // The page itself, under every name of the root.
        ServeCase{"/", "/index.html", "text/html"}, ServeCase{"", "/index.html", "text/html"},
        ServeCase{"/index.html", "/index.html", "text/html"},
        // A client-side route has no file: the page answers, typed by the path (no extension).
        ServeCase{"/settings", "/index.html", "text/html"},
        // ".html" fallback, with the one trailing "/" dropped first.
        ServeCase{"/404", "/404.html", "text/html"}, ServeCase{"/404/", "/404.html", "text/html"},
        ServeCase{"/404/index.html/", "/404/index.html", "text/html"},
        // A mistyped script name gets the page typed as a script (by the requested path).
        ServeCase{"/_app/static/chunks/page-0000.js", "/index.html", "text/javascript"},
        ServeCase{"/_app/static/css/missing.css", "/index.html", "text/css"},
        // Percent-decoding happens before the lookup.
        ServeCase{"/index%2Ehtml", "/index.html", "text/html"},
        ServeCase{"/index%2ehtml", "/index.html", "text/html"},
        ServeCase{"/%34%30%34", "/404.html", "text/html"},
        // ".." is never resolved: it names no file, so the page answers instead of a neighbour.
        ServeCase{"/_app/../404.html", "/index.html", "text/html"},
        ServeCase{"/../404.html", "/index.html", "text/html"},
        ServeCase{"/%2E%2E/404.html", "/index.html", "text/html"},
        // A backslash separates like "/", also when percent-encoded.
        ServeCase{"/404\\index.html", "/404/index.html", "text/html"},
        ServeCase{"/404%5Cindex.html", "/404/index.html", "text/html"},
        ServeCase{"/_app\\static\\css\\site.css", "/_app/static/css/site.css", "text/css"},
        // Invalid UTF-8 in the path still finds the page.
        ServeCase{"/%FF%FE", "/index.html", "text/html"},
        // Content signatures decide first, the extension after.
        ServeCase{"/icon.png", "/icon.png", "image/png"},
        ServeCase{"/_app/static/media/anton.woff2", "/_app/static/media/anton.woff2", "application/font-woff"},
        ServeCase{"/favicon.ico", "/favicon.ico", "image/vnd.microsoft.icon"},
        ServeCase{"/index.txt", "/index.txt", "text/plain"},
        ServeCase{"/_app/static/css/site.css", "/_app/static/css/site.css", "text/css"},
        ServeCase{"/data.json", "/data.json", "application/json"},
        // An ".svg" path is never sniffed.
        ServeCase{"/logo.svg", "/logo.svg", "image/svg+xml"},
        ServeCase{"/disguised.svg", "/disguised.svg", "image/svg+xml"},
        // Unknown endings are typed as HTML, also for bytes found by a fallback.
        ServeCase{"/index.unknown", "/index.html", "text/html"}));

TEST(ServePageFileErrors, FailsWhenEvenThePageIsAbsent) {
  const PageFileLookup empty = [](const PageFileKey&) -> std::optional<std::vector<std::uint8_t>> {
    return std::nullopt;
  };
  auto served = serve_page_file(empty, "/settings");
  ASSERT_FALSE(served.ok());
  EXPECT_EQ(served.error(), "asset not found: settings");
}

TEST(ServePageFileErrors, TriesTheFallbacksInOrder) {
  std::vector<std::string> asked;
  const PageFileLookup record = [&](const PageFileKey& key) -> std::optional<std::vector<std::uint8_t>> {
    asked.push_back(key.str());
    return std::nullopt;
  };
  (void)serve_page_file(record, "/a/b/");
  EXPECT_EQ(asked, (std::vector<std::string>{"/a/b", "/a/b.html", "/a/b/index.html", "/index.html"}));
}

TEST(ServePageFileErrors, EachFallbackWritesADebugRecordAndTheFailureAnError) {
  const PageFileLookup empty = [](const PageFileKey&) -> std::optional<std::vector<std::uint8_t>> {
    return std::nullopt;
  };
  // No facility is installed here, so records above the maximum level go to standard error.
  set_max_log_level(LogLevel::Debug);
  testing::internal::CaptureStderr();
  (void)serve_page_file(empty, "/settings");
  const std::string records = testing::internal::GetCapturedStderr();
  set_max_log_level(LogLevel::Off);
  EXPECT_EQ(records,
            "[tessel][DEBUG] asset `settings` not found; fallback to settings.html\n"
            "[tessel][DEBUG] asset `settings` not found; fallback to settings/index.html\n"
            "[tessel][DEBUG] asset `settings` not found; fallback to index.html\n"
            "[tessel][ERROR] asset not found: settings\n");

  // With the level off, as in the program, nothing is written.
  testing::internal::CaptureStderr();
  (void)serve_page_file(empty, "/settings");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(PercentDecodeLossy, DecodesEscapesAndReplacesInvalidUtf8) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"plain", "plain"},
      {"%41%62", "Ab"},
      {"%zz", "%zz"},           // not an escape
      {"%4", "%4"},             // cut short
      {"100%", "100%"},
      {"%E2%82%AC", "\xE2\x82\xAC"},
      {"%FF", "\xEF\xBF\xBD"},
      {"%E2%82", "\xEF\xBF\xBD"},  // truncated sequence: one replacement
      {"%C3%28", "\xEF\xBF\xBD("},
      {"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate half
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(percent_decode_lossy(in), want) << in;
}

TEST(MimeTypeBySignature, KnowsBinaryFormatsOnly) {
  EXPECT_EQ(mime_type_by_signature(bytes_of(kPng)), "image/png");
  EXPECT_EQ(mime_type_by_signature(bytes_of(kWoff2)), "application/font-woff");
  EXPECT_EQ(mime_type_by_signature(bytes_of("RIFF\x10\x00\x00\x00WEBPVP8 "sv)), "image/webp");
  EXPECT_EQ(mime_type_by_signature(bytes_of("RIFF\x10\x00\x00\x00WAVEfmt "sv)), "");
  EXPECT_EQ(mime_type_by_signature(bytes_of("<!doctype html>")), "");
  EXPECT_EQ(mime_type_by_signature(bytes_of("")), "");
  EXPECT_EQ(mime_type_by_signature(bytes_of("\x89PN")), "");  // too short
}

TEST(MimeTypeByExtension, UsesThePartAfterTheLastDot) {
  EXPECT_EQ(mime_type_by_extension("a/b.min.js"), "text/javascript");
  EXPECT_EQ(mime_type_by_extension("STYLE.CSS"), "text/css");
  EXPECT_EQ(mime_type_by_extension("no-extension"), "text/html");
  EXPECT_EQ(mime_type_by_extension("dir.d/file"), "text/html");
  EXPECT_EQ(mime_type_by_extension("file."), "text/html");
}

}  // namespace
}  // namespace tessel::shell
