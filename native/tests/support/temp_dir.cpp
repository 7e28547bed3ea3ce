/*
 * Makes a folder with a random name under the system temp folder for one test and removes it, with
 * everything in it, on destruction. xdg_environment names HOME and the XDG folders inside it, and
 * read_file and write_file move whole files as bytes.
 */
#include "temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tessel::test {

// A name nobody else has taken: create_directory fails on one that exists (Windows has no mkdtemp).
TempDir::TempDir() {
  // Seeded once per thread from random_device.
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("tessel-test-" + std::to_string(random()));
    // create_directory returns false when the name is taken, which costs one more attempt; other
    // failures throw.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no free name for a temporary folder under " + base.string());
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

std::map<std::string, std::string> TempDir::xdg_environment() const {
  // These folders are only named here, not created.
  return {
      {"HOME", (path_ / "home").string()},
      {"XDG_DATA_HOME", (path_ / "home/.local/share").string()},
      {"XDG_CONFIG_HOME", (path_ / "home/.config").string()},
      {"XDG_STATE_HOME", (path_ / "home/.local/state").string()},
      {"XDG_CACHE_HOME", (path_ / "home/.cache").string()},
  };
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A file that cannot be opened reads as an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  // Missing parent folders are created first, and an existing file is replaced.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace tessel::test
