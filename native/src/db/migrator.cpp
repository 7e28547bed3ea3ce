/*
 * Builds the compiled-in migration set and applies it to a database, recording each applied
 * version with its description, SHA-384 checksum and run time in a bookkeeping table. migrations()
 * turns the embedded files into Migration values once and sorts them by version. run_migrations
 * first creates the table, then loops: each pass runs apply_next inside one write transaction,
 * which rejects a half-applied row, checks recorded versions and checksums against the set, and
 * applies the first missing migration together with its row. After each committed pass the elapsed
 * time is written outside the transaction, and the loop ends when a pass applies nothing.
 */
#include "db/migrator.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>

#include "db/migration_files.h"
#include "platform/digest.h"

namespace tessel::db {
namespace {

// Throws instead of returning an error, so make_migration and the first call of migrations() can
// throw.
Blob sha384(std::string_view bytes) {
  auto digest = platform::sha384(bytes);
  if (!digest) throw std::runtime_error(digest.error());
  return std::move(digest).value();
}

DbError migrator_error(std::string text) { return DbError::migration(std::move(text)); }

// Wraps a failure of the bookkeeping statements themselves, as opposed to a migration's own SQL,
// keeping the cause's text after the prefix.
DbError bookkeeping_failed(const DbError& cause) {
  return migrator_error("while executing migrations: " + cause.text());
}

// Replaces only the first "{table}"; each pattern below holds exactly one. The 7 is the
// placeholder's length.
std::string table_sql(std::string_view pattern) {
  std::string sql(pattern);
  sql.replace(sql.find("{table}"), 7, migrations_table);
  return sql;
}

}  // namespace

// The checksum covers the exact SQL bytes, so any change, even whitespace, makes the "has been
// modified" check fail for an applied version.
Migration make_migration(std::int64_t version, std::string description, std::string_view sql) {
  return {version, std::move(description), sql, sha384(sql)};
}

// A function-local static is built once and its initialisation is thread-safe; if sha384 throws,
// the initialisation counts as not done and is retried on the next call.
const std::vector<Migration>& migrations() {
  static const std::vector<Migration> set = [] {
    std::vector<Migration> list;
    for (const auto& file : migration_files()) {
      list.push_back(make_migration(file.version, std::string(file.description), file.sql));
    }
    // Sorting makes application ascending whatever order migration_files() yields.
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.version < b.version; });
    return list;
  }();
  return set;
}

DbStatus run_migrations(Connection& connection, std::span<const Migration> set) {
  static const std::string create_table = table_sql(
      "CREATE TABLE IF NOT EXISTS {table} (\n"
      "    version BIGINT PRIMARY KEY,\n"
      "    description TEXT NOT NULL,\n"
      "    installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,\n"
      "    success BOOLEAN NOT NULL,\n"
      "    checksum BLOB NOT NULL,\n"
      "    execution_time BIGINT NOT NULL\n"
      ");");
  static const std::string find_dirty =
      table_sql("SELECT version FROM {table} WHERE success = false ORDER BY version LIMIT 1");
  static const std::string list_applied = table_sql("SELECT version, checksum FROM {table} ORDER BY version");
  static const std::string record = table_sql(
      "INSERT INTO {table} (version, description, success, checksum, execution_time) "
      "VALUES (?, ?, TRUE, ?, -1)");
  static const std::string set_time = table_sql("UPDATE {table} SET execution_time = ? WHERE version = ?");

  // 1. The bookkeeping table, in a statement of its own so that it stays when a migration fails.
  if (auto created = connection.execute_batch(create_table); !created) {
    // Fails before any transaction starts, so nothing else has been touched.
    return fail(bookkeeping_failed(created.error()));
  }

  // Reads what was applied and applies the first migration still missing, under one write lock:
  // a second program starting at the same moment waits, then finds the migration recorded.
  // Returns the version applied, nothing once every migration is in.
  std::optional<DbError> refused;  // set when the body itself failed, already worded
  auto apply_next = [&](Connection& tx) -> DbResult<std::optional<std::int64_t>> {
    auto refuse = [&](DbError error) {
      refused = std::move(error);
      return fail(*refused);
    };
    // 2. A migration that failed halfway leaves a row that is not marked successful.
    auto dirty = tx.fetch_optional(find_dirty);
    if (!dirty) return refuse(bookkeeping_failed(dirty.error()));
    // Any row with success false stops everything until it is removed by hand; for version 4 the
    // message reads "migration 4 is partially applied; …".
    if (*dirty) {
      auto version = (*dirty)->get_int64(0);
      if (!version) return refuse(bookkeeping_failed(version.error()));
      return refuse(migrator_error("migration " + std::to_string(*version) +
                                   " is partially applied; fix and remove row from `" +
                                   std::string(migrations_table) + "` table"));
    }

    // 3. What was applied must be what the set holds.
    auto rows = tx.fetch_all(list_applied);
    if (!rows) return refuse(bookkeeping_failed(rows.error()));
    std::map<std::int64_t, Blob> applied;
    for (const Row& row : *rows) {
      auto version = row.get_int64(0);
      if (!version) return refuse(bookkeeping_failed(version.error()));
      auto checksum = row.get_blob(1);
      if (!checksum) return refuse(bookkeeping_failed(checksum.error()));
      applied.emplace(*version, std::move(*checksum));
    }
    // A recorded version absent from the set fails; with rows 1, 2, 3 and a set of 1, 2 this
    // reports migration 3 as missing.
    for (const auto& entry : applied) {
      const std::int64_t version = entry.first;
      bool known = std::any_of(set.begin(), set.end(), [version](const Migration& m) { return m.version == version; });
      if (!known) {
        return refuse(migrator_error("migration " + std::to_string(version) +
                                     " was previously applied but is missing in the resolved migrations"));
      }
    }
    for (const Migration& migration : set) {
      auto found = applied.find(migration.version);
      // Blob is a byte vector, so this compares the stored and computed digests byte for byte.
      if (found != applied.end() && found->second != migration.checksum) {
        return refuse(migrator_error("migration " + std::to_string(migration.version) +
                                     " was previously applied but has been modified"));
      }
    }

    // 4. The first one missing, with its row.
    for (const Migration& migration : set) {
      if (applied.contains(migration.version)) continue;
      if (auto ran = tx.execute_batch(migration.sql); !ran) {
        return refuse(migrator_error("while executing migration " + std::to_string(migration.version) + ": " +
                                     ran.error().text()));
      }
      // Written in the same transaction as the migration's SQL; execution_time stays -1 until the
      // loop below sets it.
      auto recorded = tx.execute(record, {migration.version, migration.description, migration.checksum});
      if (!recorded) return refuse(bookkeeping_failed(recorded.error()));
      // Returning after one migration gives each migration its own transaction.
      return std::optional<std::int64_t>(migration.version);
    }
    // An empty optional tells the loop that every migration is recorded.
    return std::optional<std::int64_t>();
  };

  // Each migration in its own transaction, then how long it took.
  for (;;) {
    // The measured time also includes waiting for the write lock and the checks above, not only
    // the migration's SQL.
    const auto started = std::chrono::steady_clock::now();
    // Cleared on each pass so that only an error from this pass's body is reported as such.
    refused.reset();
    auto applied = connection.write_transaction(apply_next);
    if (!applied) return fail(refused ? *refused : bookkeeping_failed(applied.error()));
    if (!*applied) return ok_unit;
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - started);
    // Nanoseconds as a signed 64-bit count. This UPDATE runs outside the transaction, so a failure
    // here leaves the migration applied with execution_time still -1.
    auto timed = connection.execute(set_time, {static_cast<std::int64_t>(elapsed.count()), **applied});
    if (!timed) return fail(bookkeeping_failed(timed.error()));
  }
}

// The borrowed connection goes back to the pool when the handle is destroyed on return.
DbStatus run_migrations(Pool& pool, std::span<const Migration> set) {
  auto connection = pool.acquire();
  if (!connection) return fail(std::move(connection.error()));
  return run_migrations(**connection, set);
}

}  // namespace tessel::db
