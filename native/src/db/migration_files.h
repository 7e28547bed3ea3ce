// The migration files compiled into the program, byte for byte, in file-name order.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tessel::db {

struct MigrationFile {
  std::string_view name;         // e.g. "0001_initialize_clipboard_table.sql"
  std::int64_t version;          // from the name: 1
  std::string_view description;  // from the name: "initialize clipboard table"
  std::string_view sql;          // the file's exact bytes
};

std::span<const MigrationFile> migration_files();

}  // namespace tessel::db
