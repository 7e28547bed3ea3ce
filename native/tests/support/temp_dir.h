// A folder of its own for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace tessel::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }

  // HOME and the XDG folders pointed inside this folder, for a child process or setenv.
  std::map<std::string, std::string> xdg_environment() const;

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tessel::test
