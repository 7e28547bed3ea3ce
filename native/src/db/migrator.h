// Schema migrations and the migrator that applies them, keeping a bookkeeping table of what
// was applied, when, with which checksum and how long it took.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/pool.h"

namespace tessel::db {

inline constexpr std::string_view migrations_table = "tessel_migrations";

struct Migration {
  std::int64_t version;
  std::string description;
  std::string_view sql;  // run as one batch of statements
  Blob checksum;         // SHA-384 of sql's bytes
};

Migration make_migration(std::int64_t version, std::string description, std::string_view sql);

// The migrations compiled into the program, in version order, versions and descriptions taken
// from file names like "0001_initialize_clipboard_table.sql".
const std::vector<Migration>& migrations();

// Applies every migration of the set that the database has not recorded, each in its own
// transaction. Fails, with the migration kind, on a half-applied database, on a recorded
// version the set lacks and on a recorded checksum that differs from the set's.
DbStatus run_migrations(Connection& connection, std::span<const Migration> set = migrations());
// The same on one connection borrowed from the pool.
DbStatus run_migrations(Pool& pool, std::span<const Migration> set = migrations());

}  // namespace tessel::db
