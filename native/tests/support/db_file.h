// A database file looked at from outside the program that owns it: plain queries, no pool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

struct sqlite3;

namespace tessel::test {

class DbFile {
 public:
  explicit DbFile(const std::filesystem::path& file);  // throws when it cannot be opened
  ~DbFile();
  DbFile(const DbFile&) = delete;
  DbFile& operator=(const DbFile&) = delete;

  // Statements separated by ";"; throws on failure.
  void exec(const std::string& sql);
  // The first column of the first row (0 / "" when there is none); throws on failure.
  std::int64_t scalar(const std::string& sql);
  std::string text(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace tessel::test
