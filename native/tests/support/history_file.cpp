/*
 * Writes a history file before the program starts. The file is created and migrated through a
 * pool, then opened raw to raise the limit trigger and insert all rows in one transaction.
 */
#include "history_file.h"

#include <stdexcept>
#include <string>

#include "db/migrator.h"
#include "db/pool.h"
#include "db_file.h"

namespace tessel::test {

void write_history(const std::filesystem::path& file, int entries) {
  {
    auto pool = db::Pool::connect({.filename = file});
    if (!pool || !db::run_migrations(**pool)) throw std::runtime_error("cannot make the database");
  }
  DbFile db(file);
  // The limit is at least 100. Example: 30 entries keep a limit of 100, and 500 entries give a
  // limit of 500, so none of the rows written here is deleted.
  const std::string limit = std::to_string(entries < 100 ? 100 : entries);
  db.exec(
      "DROP TRIGGER cleanup_old_clipboard;"
      "CREATE TRIGGER cleanup_old_clipboard AFTER INSERT ON clipboard BEGIN "
      "DELETE FROM clipboard WHERE created_at = (SELECT MIN(created_at) FROM clipboard) "
      "AND (SELECT COUNT(*) FROM clipboard) > " + limit + "; END;");
  std::string sql = "BEGIN;";
  for (int i = 0; i < entries; ++i) {
    // Row i is dated i minutes before now, so row 0 is the newest.
    sql += "INSERT INTO clipboard (content, created_at) VALUES ('entry " + std::to_string(i) +
           " of a history kept for a while', datetime('now', '-" + std::to_string(i) + " minutes'));";
  }
  db.exec(sql + "COMMIT;");
}

}  // namespace tessel::test
