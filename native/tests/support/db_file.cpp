/*
 * Opens a SQLite file directly through the C API and runs statements on it. `scalar` and `text`
 * each prepare one statement through `run`, step it once, and read column 0 of the first row when
 * there is one. `Query` finalizes its statement when it goes out of scope, so a throw from `run`
 * still releases the statement.
 */
#include "db_file.h"

#include <sqlite3.h>

#include <stdexcept>

namespace tessel::test {
namespace {

struct Query {
  sqlite3_stmt* statement = nullptr;
  bool has_row = false;
  ~Query() { sqlite3_finalize(statement); }
};

// Steps only once, so a query that gives several rows yields just its first. A failed prepare or
// step throws with the SQL in the message.
void run(sqlite3* db, const std::string& sql, Query& query) {
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query.statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
  }
  const int step = sqlite3_step(query.statement);
  if (step != SQLITE_ROW && step != SQLITE_DONE) throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
  query.has_row = step == SQLITE_ROW;
}

}  // namespace

DbFile::DbFile(const std::filesystem::path& file) {
  const std::u8string name = file.u8string();  // SQLite takes UTF-8 names
  // READWRITE without CREATE, so a missing file fails here instead of turning into a new empty
  // database.
  if (sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // `db_` can be null only when SQLite could not allocate a handle. Otherwise the half-opened
    // handle still has to be closed.
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error(file.string() + ": " + message);
  }
  // Waits up to 5 seconds on a locked file instead of failing at once, since another connection
  // may hold the lock.
  sqlite3_busy_timeout(db_, 5000);
}

DbFile::~DbFile() { sqlite3_close(db_); }

void DbFile::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(sql + ": " + message);
  }
}

std::int64_t DbFile::scalar(const std::string& sql) {
  Query query;
  run(db_, sql, query);
  return query.has_row ? sqlite3_column_int64(query.statement, 0) : 0;
}

std::string DbFile::text(const std::string& sql) {
  Query query;
  run(db_, sql, query);
  if (!query.has_row) return "";
  const unsigned char* value = sqlite3_column_text(query.statement, 0);
  return value ? reinterpret_cast<const char*>(value) : "";
}

}  // namespace tessel::test
