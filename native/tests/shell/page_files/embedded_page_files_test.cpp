/*
 * Checks the embedded page table against the page build on disk. Every file under the out
 * directory must come back byte for byte under its "/"-rooted key, and the table must hold no
 * other keys. Equal contents share one compressed block, the table answers exact keys only, and
 * script hashes have the form of Content Security Policy sources. A hand-made PageFileTables
 * fixture covers the paths for a failed decompression and for the order of global and per-page
 * hashes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "shell/page_files/embedded_page_files.h"
#include "shell/page_files/page_file_table.h"
#include "temp_dir.h"

namespace tessel::shell {
namespace {

namespace fs = std::filesystem;

// The page build that the program embeds (the default page directory).
const fs::path kPageDir = fs::path(TESSEL_SOURCE_DIR) / "out";

// Maps each regular file under kPageDir to its content under the key the table uses: "/" plus the
// relative path with forward slashes, so out/_app/x.js becomes "/_app/x.js". std::map keeps the
// keys sorted, so the iteration order is stable.
std::map<std::string, std::string> page_build_files() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(kPageDir)) {
    // Directories and other non-regular entries are skipped, so an empty folder adds no key.
    if (!entry.is_regular_file()) continue;
    files["/" + fs::relative(entry.path(), kPageDir).generic_string()] = test::read_file(entry.path());
  }
  return files;
}

// Turns a lookup result into a string for comparison, so that a miss shows as "<absent>" in
// failure messages.
std::string as_text(const std::optional<std::vector<std::uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<absent>");
}

// Returns the first key from iter() for the icon copy under /_app/static/media, or an empty string
// when none matches; callers assert that it is not empty.
std::string media_logo_key() {
  for (const auto& [key, block] : EmbeddedPageFiles().iter()) {
    const std::string k(key);
    if (k.starts_with("/_app/static/media/icon.") && k.ends_with(".png")) return k;
  }
  return {};
}

// Checks both directions. Each build file must be found with equal bytes, and the keys from iter()
// must equal the build's key set. The size check also catches a key listed twice, which the set
// comparison would hide.
TEST(EmbeddedPageFiles, EveryFileOfThePageBuildRoundTrips) {
  const auto files = page_build_files();
  // Keeps the test from passing with nothing checked when the build directory is empty.
  ASSERT_FALSE(files.empty());
  const EmbeddedPageFiles table;
  for (const auto& [key, content] : files) {
    const auto got = table.get(PageFileKey(key));
    ASSERT_TRUE(got.has_value()) << key;
    EXPECT_TRUE(as_text(got) == content) << key << " differs from the page build";
  }

  std::set<std::string> keys;
  for (const auto& [key, block] : table.iter()) keys.emplace(key);
  std::set<std::string> expected;
  for (const auto& [key, content] : files) expected.insert(key);
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(table.iter().size(), files.size());
}

// Besides the presence of each fixed name, the substrings prove that "/404.html" and
// "/splashscreen.html" carry their own content and not some other file's.
TEST(EmbeddedPageFiles, HoldsThePageBuildsFixedFiles) {
  const EmbeddedPageFiles table;
  for (const char* key : {"/index.html", "/404.html", "/404/index.html", "/favicon.ico",
                          "/icon.png", "/splashscreen.html"}) {
    EXPECT_TRUE(table.get(PageFileKey(key)).has_value()) << key;
  }
  EXPECT_THAT(as_text(table.get(PageFileKey("/404.html"))),
              testing::HasSubstr("This page could not be found."));
  EXPECT_THAT(as_text(table.get(PageFileKey("/splashscreen.html"))),
              testing::HasSubstr("<title>Splash Screen</title>"));
  EXPECT_FALSE(media_logo_key().empty());
}

// No normalisation happens in get(): the root, case variants, a trailing dot, and "." or ".."
// components all miss, even where they would reach index.html on a file system.
TEST(EmbeddedPageFiles, UnknownKeysAreAbsent) {
  const EmbeddedPageFiles table;
  // Fallbacks belong to the scheme handler: the table answers exact keys only.
  for (const char* key : {"/", "/nope", "/index", "/index.htm", "/INDEX.HTML", "/404",
                          "/settings", "/_app/static/chunks/missing.js", "/index.html.",
                          "/./index.html", "/x/../index.html"}) {
    EXPECT_FALSE(table.get(PageFileKey(key)).has_value()) << key;
  }
}

// Sharing is checked by pointer identity: two keys with equal content must expose the same
// block.data() address, and get() must give equal bytes for both.
TEST(EmbeddedPageFiles, IdenticalFilesShareOneBlock) {
  const EmbeddedPageFiles table;
  const std::string media_logo = media_logo_key();
  ASSERT_FALSE(media_logo.empty());

  std::map<std::string, const std::uint8_t*> block_of;
  for (const auto& [key, block] : table.iter()) block_of[std::string(key)] = block.data();
  EXPECT_EQ(block_of["/404.html"], block_of["/404/index.html"]);
  EXPECT_EQ(block_of["/icon.png"], block_of[media_logo]);

  const auto logo = table.get(PageFileKey("/icon.png"));
  ASSERT_TRUE(logo.has_value());
  EXPECT_EQ(logo, table.get(PageFileKey(media_logo)));
  EXPECT_EQ(table.get(PageFileKey("/404.html")), table.get(PageFileKey("/404/index.html")));

  // One block for each distinct content, and no more.
  std::set<std::string> contents;
  // Distinct contents are counted from disk. If blocks were copied per file, or one block served
  // different contents, the two counts would differ.
  for (const auto& [key, content] : page_build_files()) contents.insert(content);
  std::set<const std::uint8_t*> blocks;
  for (const auto& [key, block] : table.iter()) blocks.insert(block.data());
  EXPECT_EQ(blocks.size(), contents.size());
}

// 53 characters is "'sha256-" (8), 43 base64 characters plus one "=" padding for the 32-byte
// digest (44), and the closing quote (1).
TEST(EmbeddedPageFiles, ScriptHashesAreContentSecurityPolicySources) {
  const std::regex form("'sha256-[A-Za-z0-9+/]{43}='");
  for (const auto& hash : EmbeddedPageFiles().script_hashes(PageFileKey("/index.html"))) {
    EXPECT_EQ(hash.kind, "script");
    EXPECT_EQ(hash.text.size(), 53U) << hash.text;
    EXPECT_TRUE(std::regex_match(hash.text, form)) << hash.text;
  }
}

// A hand-made table of one file whose block is no Brotli stream, and one page with hashes.
const std::uint8_t kCorruptBlock[] = {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01};
// Each entry pairs a key with its compressed block. Together with the single displacement, this
// gives a map of one slot.
const PerfectHashEntry<std::span<const std::uint8_t>> kCorruptEntries[] = {
    {"/broken.html", kCorruptBlock}};
const Displacement kOneDisplacement[] = {{0, 0}};
// The global hashes belong to every page; the third table looks up the page's own hashes by its
// key.
const std::string_view kGlobalHashes[] = {"'sha256-A'", "'sha256-B'"};
const std::string_view kPageHashes[] = {"'sha256-C'"};
const PerfectHashEntry<std::span<const std::string_view>> kPageHashEntries[] = {
    {"/broken.html", kPageHashes}};
// The fields are, in order: the file map, the global script hashes and the per-page hash map.
const PageFileTables kFixture{
    {7, kOneDisplacement, kCorruptEntries},
    kGlobalHashes,
    {7, kOneDisplacement, kPageHashEntries},
};

// iter() still lists the key because it yields the raw block, while get() decompresses and reports
// a failure as absent.
TEST(EmbeddedPageFiles, ABlockThatFailsToDecompressCountsAsAbsent) {
  const EmbeddedPageFiles table(kFixture);
  ASSERT_EQ(table.iter().size(), 1U);
  EXPECT_EQ(table.iter()[0].first, "/broken.html");
  EXPECT_FALSE(table.get(PageFileKey("/broken.html")).has_value());
}

// "/other.html" has no entry in the per-page map, so it gets only the global hashes.
TEST(EmbeddedPageFiles, ScriptHashesGiveTheGlobalOnesThenThePagesOwn) {
  const EmbeddedPageFiles table(kFixture);
  auto texts = [&](const char* page) {
    std::vector<std::string> out;
    for (const auto& hash : table.script_hashes(PageFileKey(page))) {
      EXPECT_EQ(hash.kind, "script");
      out.push_back(hash.text);
    }
    return out;
  };
  EXPECT_THAT(texts("/broken.html"), testing::ElementsAre("'sha256-A'", "'sha256-B'", "'sha256-C'"));
  EXPECT_THAT(texts("/other.html"), testing::ElementsAre("'sha256-A'", "'sha256-B'"));
}

}  // namespace
}  // namespace tessel::shell
