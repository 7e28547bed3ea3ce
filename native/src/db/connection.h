// One SQLite connection: opened without its own mutex, used by one thread at a time, with a
// cache of prepared statements.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "db/db_error.h"
#include "db/row.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tessel::db {

struct ConnectOptions {
  std::filesystem::path filename;
  bool create_if_missing = true;
  std::chrono::milliseconds busy_timeout{5000};
  std::size_t statement_cache_capacity = 100;
};

// What a statement that returns no rows did.
struct ExecuteResult {
  std::uint64_t rows_affected = 0;
  std::int64_t last_insert_rowid = 0;
};

class Connection;

// A prepared statement lent from a connection's cache; reset and unbound when it goes away.
// It must go away before the connection goes back to the pool.
class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  ~Statement();

  // Binds params to the placeholders 1..n; their number must match the statement's.
  DbStatus bind(const std::vector<SqlValue>& params);
  // Binds one placeholder (1-based). The text is borrowed, not copied: it must stay alive and
  // unchanged until this statement goes away.
  DbStatus bind_borrowed_text(int index, std::string_view text);
  DbStatus bind_int64(int index, std::int64_t value);
  // Steps to the end; what the statement changed.
  DbResult<ExecuteResult> run();
  // Advances to the next row: true when one is ready, false when the statement is done.
  DbResult<bool> step();
  int column_count() const;
  // The current row.
  Row row();
  // One column of the current row, read in place: its SQLite storage class (SQLITE_INTEGER ...),
  // its integer, or its text, valid until the next step.
  int column_type(int index) const;
  std::int64_t column_int64(int index) const;
  std::string_view column_text(int index) const;

 private:
  friend class Connection;
  struct Cached;
  Statement(Connection& connection, std::shared_ptr<Cached> cached);

  Connection* connection_;
  std::shared_ptr<Cached> cached_;
  std::shared_ptr<const std::vector<std::string>> columns_;  // read on the first row
};

class Connection {
 public:
  // Opens (and, if allowed, creates) the file, sends `PRAGMA foreign_keys = ON` and reads the
  // schema.
  static DbResult<std::unique_ptr<Connection>> open(const ConnectOptions& options);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A statement from the cache (prepared on first use; least recently used dropped beyond the
  // capacity).
  DbResult<Statement> prepare(std::string_view sql);

  // One statement run to completion.
  DbResult<ExecuteResult> execute(std::string_view sql, const std::vector<SqlValue>& params = {});
  DbResult<std::vector<Row>> fetch_all(std::string_view sql, const std::vector<SqlValue>& params = {});
  // The first row, if any; the statement is not stepped further.
  DbResult<std::optional<Row>> fetch_optional(std::string_view sql,
                                              const std::vector<SqlValue>& params = {});
  // The first row, or the row-not-found error.
  DbResult<Row> fetch_one(std::string_view sql, const std::vector<SqlValue>& params = {});

  // Several statements separated by semicolons, without parameters and not cached.
  DbStatus execute_batch(std::string_view sql);

  // Runs body(*this) inside BEGIN ... COMMIT; rolls back when body fails or COMMIT fails.
  // body returns a DbResult<T>.
  template <class F>
  auto transaction(F&& body) -> std::invoke_result_t<F&, Connection&>;
  // The same inside BEGIN IMMEDIATE: takes the write lock before body reads anything, so what
  // body read still holds when it writes (another connection's writer waits for the lock).
  template <class F>
  auto write_transaction(F&& body) -> std::invoke_result_t<F&, Connection&>;

  // Rows changed by the most recent INSERT, UPDATE or DELETE on this connection.
  std::uint64_t changes() const;
  std::int64_t last_insert_rowid() const;
  bool in_transaction() const;

  // Whether the connection still answers a trivial statement outside a transaction.
  DbStatus ping();

  std::chrono::steady_clock::time_point opened_at() const { return opened_at_; }
  std::size_t cached_statement_count() const { return cache_.size(); }
  sqlite3* handle() { return db_; }

  // The database error for the connection's most recent failure.
  DbError last_error() const;

 private:
  friend class Statement;
  Connection(sqlite3* db, std::size_t cache_capacity, std::chrono::milliseconds busy_timeout);
  DbStatus begin(std::string_view statement = "BEGIN");
  template <class F>
  auto run_transaction(std::string_view begin_statement, F& body) -> std::invoke_result_t<F&, Connection&>;
  DbStatus commit();
  void rollback();

  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  sqlite3* db_;
  std::size_t cache_capacity_;
  std::chrono::milliseconds busy_timeout_;
  std::chrono::steady_clock::time_point opened_at_;
  // Most recently used first.
  std::list<std::shared_ptr<Statement::Cached>> lru_;
  std::unordered_map<std::string, std::list<std::shared_ptr<Statement::Cached>>::iterator, StringHash,
                     std::equal_to<>>
      cache_;
};

template <class F>
auto Connection::transaction(F&& body) -> std::invoke_result_t<F&, Connection&> {
  return run_transaction("BEGIN", body);
}

template <class F>
auto Connection::write_transaction(F&& body) -> std::invoke_result_t<F&, Connection&> {
  return run_transaction("BEGIN IMMEDIATE", body);
}

template <class F>
auto Connection::run_transaction(std::string_view begin_statement, F& body)
    -> std::invoke_result_t<F&, Connection&> {
  if (auto begun = begin(begin_statement); !begun) return fail(std::move(begun.error()));
  auto result = body(*this);
  if (!result) {
    rollback();
    return result;
  }
  if (auto committed = commit(); !committed) {
    rollback();
    return fail(std::move(committed.error()));
  }
  return result;
}

}  // namespace tessel::db
