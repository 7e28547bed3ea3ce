// Build-time generator: turns the page build into the C++ source of the embedded page-file
// tables. Every file is compressed with Brotli, identical files share one block, the inline
// scripts of the HTML files give the global script hashes, and the keys go into a perfect-hash
// table in slot order.
//
// usage: tessel_page_files PAGE_DIR OUTPUT.cpp

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cpp_literal.h"
#include "perfect_hash_builder.h"
#include "shell/app_context.h"

namespace fs = std::filesystem;

namespace {

struct PageFile {
  std::string key;
  std::string content;
  std::size_t block = 0;
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<PageFile> read_page_files(const fs::path& root) {
  if (!fs::is_directory(root)) throw std::runtime_error("no page build at " + root.string());
  std::vector<PageFile> files;
  for (const auto& entry :
       fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink)) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = fs::relative(entry.path(), root).generic_string();
    files.push_back({tessel::shell::PageFileKey(rel).str(), read_all(entry.path())});
  }
  std::sort(files.begin(), files.end(),
            [](const PageFile& a, const PageFile& b) { return a.key < b.key; });
  return files;
}

std::vector<std::uint8_t> compress(const std::string& content) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(content.size()) + 16);
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             content.size(), reinterpret_cast<const std::uint8_t*>(content.data()),
                             &size, out.data())) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

bool is_html(const std::string& key) {
  return key.size() >= 5 && key.compare(key.size() - 5, 5, ".html") == 0;
}

std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The contents of the non-empty <script> elements without a src attribute.
std::vector<std::string> inline_scripts(const std::string& html) {
  const std::string lower = ascii_lower(html);
  std::vector<std::string> scripts;
  std::size_t pos = 0;
  while ((pos = lower.find("<script", pos)) != std::string::npos) {
    const std::size_t after = pos + 7;
    if (after < lower.size() && lower[after] != '>' && !std::isspace(static_cast<unsigned char>(lower[after]))) {
      pos = after;
      continue;
    }
    const std::size_t open_end = lower.find('>', after);
    if (open_end == std::string::npos) break;
    const std::size_t close = lower.find("</script", open_end + 1);
    if (close == std::string::npos) break;
    const std::string attributes = lower.substr(after, open_end - after);
    bool has_src = false;
    for (std::size_t at = attributes.find("src"); at != std::string::npos;
         at = attributes.find("src", at + 3)) {
      const bool starts = at == 0 || std::isspace(static_cast<unsigned char>(attributes[at - 1]));
      std::size_t next = at + 3;
      while (next < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[next]))) ++next;
      const bool ends = next >= attributes.size() || attributes[next] == '=' ||
                        attributes[next] == '/';
      if (starts && ends) has_src = true;
    }
    if (!has_src && close > open_end + 1) scripts.push_back(html.substr(open_end + 1, close - open_end - 1));
    pos = close + 8;
  }
  return scripts;
}

// 'sha256-<base64 of the SHA-256 digest>', as a content-security policy names an inline script.
std::string script_hash(const std::string& script) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_Digest(script.data(), script.size(), digest, &length, EVP_sha256(), nullptr)) {
    throw std::runtime_error("sha256 failed");
  }
  unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(encoded), n) + "'";
}

std::string generate(const fs::path& root) {
  std::vector<PageFile> files = read_page_files(root);
  if (files.empty()) throw std::runtime_error("the page build at " + root.string() + " is empty");

  // Identical files share one block.
  std::map<std::string, std::size_t> block_of_content;
  std::vector<std::vector<std::uint8_t>> blocks;
  std::vector<std::string> block_first_key;
  std::size_t content_bytes = 0;
  for (auto& file : files) {
    content_bytes += file.content.size();
    auto [it, fresh] = block_of_content.try_emplace(file.content, blocks.size());
    if (fresh) {
      blocks.push_back(compress(file.content));
      block_first_key.push_back(file.key);
    }
    file.block = it->second;
  }

  std::vector<std::string> hashes;
  for (const auto& file : files) {
    if (!is_html(file.key)) continue;
    for (const auto& script : inline_scripts(file.content)) {
      std::string hash = script_hash(script);
      if (std::find(hashes.begin(), hashes.end(), hash) == hashes.end()) hashes.push_back(hash);
    }
  }

  std::vector<std::string> keys;
  for (const auto& file : files) keys.push_back(file.key);
  const auto layout = tessel::tools::build_perfect_hash(keys);

  std::size_t compressed_bytes = 0;
  std::ostringstream src;
  src << "// Generated by tessel_page_files from the page build; do not edit.\n"
      << "#include \"shell/page_file_table.h\"\n\n"
      << "namespace tessel::shell {\nnamespace {\n\n";
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    compressed_bytes += blocks[i].size();
    src << "// " << block_first_key[i] << "\n"
        << "const unsigned char kBlock" << i << "[" << blocks[i].size() + 1 << "] =\n    ";
    tessel::tools::write_literal(src, blocks[i]);
    src << ";\n\n";
  }
  src << "constexpr Displacement kFileDisplacements[] = {\n";
  for (const auto& d : layout.displacements) src << "    {" << d.d1 << "U, " << d.d2 << "U},\n";
  src << "};\n\n"
      << "const PerfectHashEntry<std::span<const std::uint8_t>> kFileEntries[] = {\n";
  for (std::size_t index : layout.slots) {
    const auto& file = files[index];
    src << "    {{";
    tessel::tools::write_literal(src, file.key);
    src << ", " << file.key.size() << "}, {kBlock" << file.block << ", "
        << blocks[file.block].size() << "}},\n";
  }
  src << "};\n\n";
  if (!hashes.empty()) {
    src << "constexpr std::string_view kGlobalScriptHashes[] = {\n";
    for (const auto& hash : hashes) {
      src << "    ";
      tessel::tools::write_literal(src, hash);
      src << ",\n";
    }
    src << "};\n\n";
  }
  src << "}  // namespace\n\n"
      << "// " << files.size() << " files in " << blocks.size() << " blocks: " << compressed_bytes
      << " compressed bytes, " << content_bytes << " bytes decompressed.\n"
      << "constinit const PageFileTables kEmbeddedPageFileTables{\n"
      << "    {" << layout.key << "ULL, kFileDisplacements, kFileEntries},\n"
      << "    " << (hashes.empty() ? "{}" : "kGlobalScriptHashes") << ",\n"
      << "    {},  // no page has script hashes of its own\n"
      << "};\n\n"
      << "}  // namespace tessel::shell\n";
  std::cout << "page files: " << files.size() << " files in " << blocks.size() << " blocks, "
            << compressed_bytes << " compressed bytes (" << content_bytes << " decompressed), "
            << hashes.size() << " script hashes\n";
  return src.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tessel_page_files PAGE_DIR OUTPUT.cpp\n";
    return 2;
  }
  try {
    const std::string source = generate(argv[1]);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << source;
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "tessel_page_files: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
