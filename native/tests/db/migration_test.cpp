/*
 * Tests the schema migration: the exact bytes and checksum of the one migration file, its
 * compiled-in copy, and run_migrations on fresh, rerun, mismatched, broken, failing and
 * concurrently started databases, plus how connecting treats bad files and folders. HistoryDb
 * supplies an already migrated database; the other tests open pools or bare connections on
 * temporary folders and run the migrator themselves. Results are checked through the
 * tessel_migrations bookkeeping table and the schema catalog.
 */
#include "db/migrator.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <latch>
#include <regex>
#include <thread>

#include "db/migration_files.h"
#include "history_db.h"
#include "temp_dir.h"

namespace tessel::db {
namespace {

using test::HistoryDb;
using test::TempDir;

// Lowercase hex, two digits per byte with the high nibble first; byte 0x3c becomes "3c".
std::string hex(const Blob& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

// Read from the source tree, whose root the build passes in as TESSEL_SOURCE_DIR.
const std::string migration_path =
    std::string(TESSEL_SOURCE_DIR) + "/native/migrations/0001_initialize_clipboard_table.sql";

TEST(MigrationText, IsFourteenLinesJoinedByCrLfAndKeepsItsBytes) {
  const std::string bytes = test::read_file(migration_path);
  EXPECT_EQ(bytes.size(), 557u);
  // Lines are counted as newlines plus one, so a file without a trailing newline and with 13
  // newlines has 14 lines.
  EXPECT_FALSE(bytes.ends_with("\n"));
  std::size_t lines = 1, lone_lf = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ++lines;
      // A lone LF is a newline not preceded by CR; the i == 0 test keeps the look-back inside the
      // string.
      if (i == 0 || bytes[i - 1] != '\r') ++lone_lf;
    }
  }
  EXPECT_EQ(lines, 14u);
  EXPECT_EQ(lone_lf, 0u);
  // Any change to a byte, including a line ending, changes this checksum.
  EXPECT_EQ(hex(make_migration(1, "", bytes).checksum),
            "10a37da550da81f96688965ab4902ffd81b3b1f1ab382b7099b2e9ca14dca95bfdb10406585861723bd6d6acf85c1fb0");
}

TEST(MigrationText, IsCompiledInAsTheOneMigration) {
  ASSERT_EQ(migrations().size(), 1u);
  const Migration& m = migrations()[0];
  EXPECT_EQ(m.version, 1);
  EXPECT_EQ(m.description, "initialize clipboard table");
  EXPECT_EQ(m.sql, test::read_file(migration_path));
  // The checksum is 48 bytes long.
  EXPECT_EQ(m.checksum.size(), 48u);
  // Computed here with an empty description yet equal to the compiled-in one, so the description
  // does not enter this checksum.
  EXPECT_EQ(m.checksum, make_migration(1, "", test::read_file(migration_path)).checksum);
}

TEST(Migrator, FreshFileGetsTheSchemaAndOneBookkeepingRow) {
  HistoryDb db;
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name = 'clipboard'"), 1);
  // The cleanup trigger as the migration creates it compares against 100.
  EXPECT_EQ(db.text("SELECT sql FROM sqlite_schema WHERE type = 'trigger' AND name = 'cleanup_old_clipboard'")
                .find("> 100;") != std::string::npos,
            true);

  auto columns = db.pool().fetch_all("SELECT name, type, pk, \"notnull\" FROM pragma_table_info('tessel_migrations')");
  ASSERT_TRUE(columns);
  std::vector<std::string> described;
  for (auto& row : *columns) {
    described.push_back(*row.get_text(0) + " " + *row.get_text(1) + (*row.get_int64(2) ? " pk" : "") +
                        (*row.get_int64(3) ? " notnull" : ""));
  }
  EXPECT_EQ(described, (std::vector<std::string>{"version BIGINT pk", "description TEXT notnull",
                                                 "installed_on TIMESTAMP notnull", "success BOOLEAN notnull",
                                                 "checksum BLOB notnull", "execution_time BIGINT notnull"}));

  auto rows = db.pool().fetch_all("SELECT version, description, installed_on, success, checksum, execution_time "
                                  "FROM tessel_migrations");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  const Row& row = (*rows)[0];
  EXPECT_EQ(*row.get_int64("version"), 1);
  EXPECT_EQ(*row.get_text("description"), "initialize clipboard table");
  // installed_on is stored as 'YYYY-MM-DD HH:MM:SS'.
  EXPECT_TRUE(std::regex_match(*row.get_text("installed_on"), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
  EXPECT_EQ(*row.get_int64("success"), 1);
  EXPECT_EQ(*row.get_blob("checksum"), migrations()[0].checksum);
  EXPECT_GT(*row.get_int64("execution_time"), 0);
}

// Concatenates schema, bookkeeping and clipboard rows into one string so two states can be
// compared exactly; schema rows are ordered by name for a stable order, and IFNULL covers catalog
// entries whose sql is NULL, such as automatic indexes.
std::string dump(Pool& pool) {
  std::string out;
  for (auto query : {"SELECT type || name || IFNULL(sql, '') FROM sqlite_schema ORDER BY name",
                     "SELECT version || description || installed_on || success || hex(checksum) || execution_time "
                     "FROM tessel_migrations",
                     "SELECT id || content || type || created_at || updated_at FROM clipboard"}) {
    auto rows = pool.fetch_all(query);
    EXPECT_TRUE(rows);
    if (!rows) continue;
    for (auto& row : *rows) out += *row.get_text(0) + "\n";
  }
  return out;
}

TEST(Migrator, SecondStartChangesNothing) {
  HistoryDb db;
  // A data row and a changed limit make any reset of data or trigger by the rerun show in the
  // dump.
  db.insert("kept", "2024-01-01 10:00:00");
  db.set_limit(7);
  const std::string before = dump(db.pool());

  // A new pool on the same file, with the migrator run on it explicitly.
  auto again = Pool::connect({.filename = db.file()});
  ASSERT_TRUE(again);
  ASSERT_TRUE(run_migrations(**again));
  EXPECT_EQ(dump(**again), before);
}

// Writes a bookkeeping row by hand into a database the real set created.
void record(HistoryDb& db, const std::string& values) {
  auto done = db.pool().execute("INSERT INTO tessel_migrations VALUES " + values);
  ASSERT_TRUE(done) << done.error().text();
}

TEST(Migrator, RefusesADatabaseThatDoesNotMatchTheSet) {
  std::string changed = std::string(migrations()[0].sql);
  changed[changed.size() - 1] = '\n';  // one byte: the trailing blank
  // Same version as the applied one but a different checksum, which the migrator refuses.
  const std::vector<Migration> modified = {make_migration(1, "initialize clipboard table", changed)};
  {
    HistoryDb db;
    auto result = run_migrations(db.pool(), modified);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, DbErrorKind::migration);
    EXPECT_EQ(result.error().text(), "migration 1 was previously applied but has been modified");
  }
  {
    HistoryDb db;
    // A bookkeeping row for a version absent from the set.
    record(db, "(2, 'later', CURRENT_TIMESTAMP, TRUE, x'00', 5)");
    auto result = run_migrations(db.pool());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "migration 2 was previously applied but is missing in the resolved migrations");
  }
  {
    HistoryDb db;
    // A recorded but unsuccessful migration counts as partially applied and blocks further runs.
    ASSERT_TRUE(db.pool().execute("UPDATE tessel_migrations SET success = FALSE"));
    auto result = run_migrations(db.pool());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(),
              "migration 1 is partially applied; fix and remove row from `tessel_migrations` table");
  }
}

TEST(Migrator, BrokenBookkeepingTableFailsItsStatements) {
  TempDir dir;
  auto pool = Pool::connect({.filename = dir / "tessel.db"});
  ASSERT_TRUE(pool);
  // A bookkeeping table without the expected columns makes the migrator's own queries fail,
  // wrapped with the "while executing migrations:" prefix.
  ASSERT_TRUE((*pool)->execute("CREATE TABLE tessel_migrations (version BIGINT PRIMARY KEY)"));
  auto result = run_migrations(**pool);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text(),
            "while executing migrations: error returned from database: (code: 1) no such column: success");
}

TEST(Migrator, FailingStatementRollsTheMigrationBack) {
  TempDir dir;
  auto pool = Pool::connect({.filename = dir / "tessel.db"});
  ASSERT_TRUE(pool);
  const std::vector<Migration> broken = {
      make_migration(1, "broken", "CREATE TABLE first (a);\r\nINSERT INTO nowhere VALUES (1);")};
  auto result = run_migrations(**pool, broken);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text(),
            "while executing migration 1: error returned from database: (code: 1) no such table: nowhere");
  auto left = (*pool)->fetch_one(
      "SELECT (SELECT COUNT(*) FROM sqlite_schema WHERE name = 'first'), (SELECT COUNT(*) FROM tessel_migrations)");
  ASSERT_TRUE(left);
  EXPECT_EQ(*left->get_int64(0), 0);
  EXPECT_EQ(*left->get_int64(1), 0);
  // Nothing was recorded, so the real set still applies afterwards.
  EXPECT_TRUE(run_migrations(**pool));
}

// Two programs starting together on a new data folder, each with its own connection.
TEST(Migrator, TwoFirstStartsAtOnceBothSucceed) {
  // Many rounds, each on a fresh folder, to make the two starts collide.
  constexpr int pairs = 300;
  int failed = 0;
  std::string first_failure;
  for (int round = 0; round < pairs; ++round) {
    TempDir dir;
    std::latch ready(2);
    std::string errors[2];
    auto start = [&](int which) {
      // Both connections open before the latch so the migrations start together; errors are
      // collected rather than asserted inside the threads.
      auto connection = Connection::open({.filename = dir / "tessel.db"});
      ready.arrive_and_wait();
      if (!connection) {
        errors[which] = connection.error().text();
        return;
      }
      if (auto done = run_migrations(**connection); !done) errors[which] = done.error().text();
    };
    std::thread a(start, 0), b(start, 1);
    a.join();
    b.join();
    for (const std::string& error : errors) {
      if (error.empty()) continue;
      // Every failure is counted, but only the first one's text is kept for the report.
      if (failed++ == 0) first_failure = error;
    }
    auto connection = Connection::open({.filename = dir / "tessel.db"});
    ASSERT_TRUE(connection);
    auto recorded = (*connection)->fetch_one("SELECT COUNT(*) FROM tessel_migrations WHERE success");
    ASSERT_TRUE(recorded);
    // Whichever start applied it, exactly one successful bookkeeping row must exist.
    EXPECT_EQ(*recorded->get_int64(0), 1);
  }
  EXPECT_EQ(failed, 0) << "first failure: " << first_failure;
}

TEST(Migrator, FileThatIsNotADatabaseFailsAtConnect) {
  TempDir dir;
  // 4096 'x' bytes lack a SQLite header, so opening fails at connect with code 26.
  test::write_file(dir / "tessel.db", std::string(4096, 'x'));
  auto pool = Pool::connect({.filename = dir / "tessel.db"});
  ASSERT_FALSE(pool);
  EXPECT_EQ(pool.error().text(), "error returned from database: (code: 26) file is not a database");
}

TEST(Connect, CreatesAMissingFileButNotAMissingFolder) {
  TempDir dir;
  auto created = Pool::connect({.filename = dir / "new.db"});
  ASSERT_TRUE(created);
  EXPECT_TRUE(std::filesystem::exists(dir / "new.db"));

  // With create_if_missing off, a missing file fails to open with SQLITE_CANTOPEN.
  auto refused = Pool::connect({.filename = dir / "new2.db", .create_if_missing = false});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, SQLITE_CANTOPEN);

  // A missing parent folder is not created, even though a missing file would be.
  auto no_folder = Pool::connect({.filename = dir / "missing" / "tessel.db"});
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error().text(), "error returned from database: (code: 14) unable to open database file");
}

}  // namespace
}  // namespace tessel::db
