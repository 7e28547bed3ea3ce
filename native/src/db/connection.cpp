/*
 * Wraps one SQLite handle and the prepared statements it lends out. Connection::prepare looks up
 * the statement text in a map that points into a most-recently-used list; it lends the cached
 * sqlite3_stmt when that statement is free and prepares a one-off when it is not. The Statement
 * that receives it binds, steps and reads columns, and its destructor resets it, clears its
 * bindings and marks it free. The fetch and execute helpers each run prepare, bind and step in
 * that order, while execute_batch runs uncached text one statement at a time. begin, commit and
 * rollback all check SQLite's autocommit flag.
 */
#include "db/connection.h"

#include <sqlite3.h>

#include <thread>

namespace tessel::db {

// Shared between the cache list and the Statement it is lent to, so an entry that was evicted or
// never cached lives until its last holder drops it and is finalized only then; in_use stops one
// sqlite3_stmt from being lent twice at once.
struct Statement::Cached {
  sqlite3_stmt* stmt = nullptr;
  std::string sql;
  bool in_use = false;

  ~Cached() { sqlite3_finalize(stmt); }
};

namespace {

// Reads the code and message SQLite keeps for the handle's latest failure, so it must run before
// another call on the handle replaces them.
DbError error_of(sqlite3* db) {
  return DbError::database(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

// Busy handler: tries again every fraction of a millisecond until the deadline.
int retry_until(void* deadline, int) {
  // Returning 0 makes SQLite give up and report busy, and returning 1 makes it call again; the
  // caller fixes the deadline, so the retries together are bounded by it whatever retry count
  // arrives.
  if (std::chrono::steady_clock::now() >= *static_cast<std::chrono::steady_clock::time_point*>(deadline)) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(250));
  return 1;
}

}  // namespace

// ---- Statement

Statement::Statement(Connection& connection, std::shared_ptr<Cached> cached)
    : connection_(&connection), cached_(std::move(cached)) {
  // Marks the entry lent, so prepare will not hand it out again until this Statement's destructor
  // frees it.
  cached_->in_use = true;
}

// The moved-from object is left with a null cached_, so its destructor returns early and does not
// reset the statement now held here.
Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), cached_(std::move(other.cached_)), columns_(std::move(other.columns_)) {}

Statement::~Statement() {
  if (!cached_) return;
  // Reset and unbind before freeing, so the next borrower starts from the first row with no
  // leftover parameters.
  sqlite3_reset(cached_->stmt);
  sqlite3_clear_bindings(cached_->stmt);
  cached_->in_use = false;
}

DbStatus Statement::bind(const std::vector<SqlValue>& params) {
  sqlite3_stmt* stmt = cached_->stmt;
  int expected = sqlite3_bind_parameter_count(stmt);
  // A count mismatch binds nothing: two placeholders with three params fail with "expected 2
  // arguments, got 3".
  if (static_cast<std::size_t>(expected) != params.size()) {
    return fail(DbError::protocol("expected " + std::to_string(expected) + " arguments, got " +
                                  std::to_string(params.size())));
  }
  for (int i = 0; i < expected; ++i) {
    const SqlValue& value = params[static_cast<std::size_t>(i)];
    int rc = std::visit(
        [&](const auto& v) -> int {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::nullptr_t>) {
            return sqlite3_bind_null(stmt, i + 1);
          } else if constexpr (std::is_same_v<V, std::int64_t>) {
            return sqlite3_bind_int64(stmt, i + 1, v);
          } else if constexpr (std::is_same_v<V, double>) {
            return sqlite3_bind_double(stmt, i + 1, v);
          } else if constexpr (std::is_same_v<V, std::string>) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so params may be destroyed as soon as
            // bind returns; placeholders are 1-based, hence i + 1.
            return sqlite3_bind_text64(stmt, i + 1, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
          } else {
            return sqlite3_bind_blob64(stmt, i + 1, v.data(), v.size(), SQLITE_TRANSIENT);
          }
        },
        value);
    if (rc != SQLITE_OK) return fail(connection_->last_error());
  }
  return ok_unit;
}

DbStatus Statement::bind_borrowed_text(int index, std::string_view text) {
  // SQLITE_STATIC tells SQLite not to copy, which is why the text must outlive the binding.
  if (sqlite3_bind_text64(cached_->stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK) {
    return fail(connection_->last_error());
  }
  return ok_unit;
}

DbStatus Statement::bind_int64(int index, std::int64_t value) {
  if (sqlite3_bind_int64(cached_->stmt, index, value) != SQLITE_OK) return fail(connection_->last_error());
  return ok_unit;
}

DbResult<ExecuteResult> Statement::run() {
  while (true) {
    auto stepped = step();
    if (!stepped) return fail(std::move(stepped.error()));
    // Rows produced are dropped; the counts are read from the connection after completion, so they
    // describe this statement only if nothing else ran on the connection in between.
    if (!*stepped) return ExecuteResult{connection_->changes(), connection_->last_insert_rowid()};
  }
}

DbResult<bool> Statement::step() {
  int rc = sqlite3_step(cached_->stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Reset here so that the connection's error state is read before anything else touches it.
  DbError error = connection_->last_error();
  sqlite3_reset(cached_->stmt);
  return fail(std::move(error));
}

int Statement::column_count() const { return sqlite3_column_count(cached_->stmt); }

Row Statement::row() {
  sqlite3_stmt* stmt = cached_->stmt;
  int count = sqlite3_column_count(stmt);
  // Names are read on the first call and shared by every later Row of this Statement; values are
  // copied out, so a Row outlives the next step.
  if (!columns_) {
    auto names = std::make_shared<std::vector<std::string>>();
    for (int i = 0; i < count; ++i) {
      const char* name = sqlite3_column_name(stmt, i);
      names->emplace_back(name ? name : "");
    }
    columns_ = std::move(names);
  }
  std::vector<SqlValue> values;
  values.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    switch (sqlite3_column_type(stmt, i)) {
      case SQLITE_INTEGER:
        values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
        break;
      case SQLITE_FLOAT:
        values.emplace_back(sqlite3_column_double(stmt, i));
        break;
      case SQLITE_TEXT: {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        values.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
        break;
      }
      case SQLITE_BLOB: {
        auto data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, i));
        values.emplace_back(Blob(data, data + sqlite3_column_bytes(stmt, i)));
        break;
      }
      default:
        values.emplace_back(nullptr);
    }
  }
  return Row(columns_, std::move(values));
}

int Statement::column_type(int index) const { return sqlite3_column_type(cached_->stmt, index); }

std::int64_t Statement::column_int64(int index) const { return sqlite3_column_int64(cached_->stmt, index); }

std::string_view Statement::column_text(int index) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(cached_->stmt, index));
  // SQL NULL gives a null pointer and zero bytes, which become an empty view; the length comes
  // from the byte count, so embedded NUL bytes are kept.
  return {text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(cached_->stmt, index))};
}

// ---- Connection

Connection::Connection(sqlite3* db, std::size_t cache_capacity, std::chrono::milliseconds busy_timeout)
    : db_(db),
      cache_capacity_(cache_capacity),
      busy_timeout_(busy_timeout),
      opened_at_(std::chrono::steady_clock::now()) {}

Connection::~Connection() {
  // Members are destroyed only after the body, so the cache is emptied here to finalize every
  // unlent statement before the handle closes.
  cache_.clear();
  lru_.clear();
  // close_v2 defers the close until a statement still held elsewhere is finalized.
  sqlite3_close_v2(db_);
}

DbResult<std::unique_ptr<Connection>> Connection::open(const ConnectOptions& options) {
  // NOMUTEX removes SQLite's per-connection locking, so each connection must stay on one thread at
  // a time; PRIVATECACHE keeps the handle out of any shared cache.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
  if (options.create_if_missing) flags |= SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  // SQLite takes UTF-8 names: Linux paths pass as their bytes, Windows paths convert from UTF-16.
  const std::u8string name = options.filename.u8string();
  int rc = sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite may allocate a handle even when the open fails; its message is then the more specific
    // one, and the handle must still be closed.
    DbError error = db ? error_of(db) : DbError::database(rc, sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return fail(std::move(error));
  }
  sqlite3_extended_result_codes(db, 1);
  // The ordinary lock wait; begin swaps it out for BEGIN IMMEDIATE and restores it afterwards.
  sqlite3_busy_timeout(db, static_cast<int>(options.busy_timeout.count()));
  // The constructor is private, hence new; on a later early return the unique_ptr closes the
  // handle.
  std::unique_ptr<Connection> connection(new Connection(db, options.statement_cache_capacity, options.busy_timeout));
  if (auto sent = connection->execute_batch("PRAGMA foreign_keys = ON;"); !sent) {
    return fail(std::move(sent.error()));
  }
  // SQLite reads the file lazily; read the schema now so that a file that is not a database
  // fails here rather than at the first statement.
  if (auto read = connection->execute_batch("SELECT 1 FROM sqlite_schema LIMIT 0"); !read) {
    return fail(std::move(read.error()));
  }
  return connection;
}

DbError Connection::last_error() const { return error_of(db_); }

DbResult<Statement> Connection::prepare(std::string_view sql) {
  if (auto found = cache_.find(sql); found != cache_.end()) {
    auto entry = *found->second;
    if (!entry->in_use) {
      // Moves the node to the front; splicing keeps the iterator stored in the map valid.
      lru_.splice(lru_.begin(), lru_, found->second);
      return Statement(*this, std::move(entry));
    }
    // Already lent (a nested use of the same text): give a one-off statement of its own.
  }
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                              &stmt, nullptr);
  if (rc != SQLITE_OK) return fail(last_error());
  // SQLite reports success without a statement for empty or comment-only text.
  if (!stmt) return fail(DbError::protocol("the statement text holds no statement"));
  auto entry = std::make_shared<Statement::Cached>();
  entry->stmt = stmt;
  entry->sql = std::string(sql);
  // A capacity of 0 caches nothing; a one-off made because the cached copy is lent is not cached
  // either, so the lent copy stays in place.
  if (cache_capacity_ > 0 && !cache_.contains(sql)) {
    if (cache_.size() >= cache_capacity_) {
      // Evicts the least recently used entry; if it is lent, its Statement's shared pointer keeps
      // it alive until that Statement goes.
      cache_.erase(lru_.back()->sql);
      lru_.pop_back();
    }
    lru_.push_front(entry);
    cache_.emplace(entry->sql, lru_.begin());
  }
  return Statement(*this, std::move(entry));
}

DbResult<ExecuteResult> Connection::execute(std::string_view sql, const std::vector<SqlValue>& params) {
  auto statement = prepare(sql);
  if (!statement) return fail(std::move(statement.error()));
  if (auto bound = statement->bind(params); !bound) return fail(std::move(bound.error()));
  return statement->run();
}

DbResult<std::vector<Row>> Connection::fetch_all(std::string_view sql, const std::vector<SqlValue>& params) {
  auto statement = prepare(sql);
  if (!statement) return fail(std::move(statement.error()));
  if (auto bound = statement->bind(params); !bound) return fail(std::move(bound.error()));
  std::vector<Row> rows;
  while (true) {
    auto stepped = statement->step();
    if (!stepped) return fail(std::move(stepped.error()));
    if (!*stepped) return rows;
    rows.push_back(statement->row());
  }
}

DbResult<std::optional<Row>> Connection::fetch_optional(std::string_view sql,
                                                        const std::vector<SqlValue>& params) {
  auto statement = prepare(sql);
  if (!statement) return fail(std::move(statement.error()));
  if (auto bound = statement->bind(params); !bound) return fail(std::move(bound.error()));
  auto stepped = statement->step();
  if (!stepped) return fail(std::move(stepped.error()));
  if (!*stepped) return std::optional<Row>();
  return std::optional<Row>(statement->row());
}

DbResult<Row> Connection::fetch_one(std::string_view sql, const std::vector<SqlValue>& params) {
  auto row = fetch_optional(sql, params);
  if (!row) return fail(std::move(row.error()));
  if (!*row) return fail(DbError::row_not_found());
  return std::move(**row);
}

DbStatus Connection::execute_batch(std::string_view sql) {
  const char* next = sql.data();
  const char* end = sql.data() + sql.size();
  while (next < end) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // Each statement is prepared from the remaining text, run and finalized in turn; statements
    // before a failing one have already run and are not undone.
    int rc = sqlite3_prepare_v2(db_, next, static_cast<int>(end - next), &stmt, &tail);
    if (rc != SQLITE_OK) return fail(last_error());
    next = tail;
    if (!stmt) continue;  // blanks or a comment
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      DbError error = last_error();
      sqlite3_finalize(stmt);
      return fail(std::move(error));
    }
    sqlite3_finalize(stmt);
  }
  return ok_unit;
}

std::uint64_t Connection::changes() const { return static_cast<std::uint64_t>(sqlite3_changes64(db_)); }

std::int64_t Connection::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }

bool Connection::in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

DbStatus Connection::ping() {
  if (in_transaction()) return fail(DbError::protocol("connection was left inside a transaction"));
  auto answered = fetch_optional("SELECT 1");
  if (!answered) return fail(std::move(answered.error()));
  return ok_unit;
}

DbStatus Connection::begin(std::string_view statement) {
  if (in_transaction()) return fail(DbError::begin_failed());
  // BEGIN IMMEDIATE waits for the write lock. SQLite's own busy handler sleeps up to 100 ms
  // between tries, so a writer that holds the lock nearly all the time (another process
  // recording back to back) could keep this one out past the busy timeout; try often instead,
  // within the same timeout.
  const bool takes_write_lock = statement == "BEGIN IMMEDIATE";
  // Fixed once, so the fast retries take no longer in total than the busy timeout; the handler
  // receives this local's address.
  auto deadline = std::chrono::steady_clock::now() + busy_timeout_;
  if (takes_write_lock) sqlite3_busy_handler(db_, retry_until, &deadline);
  DbStatus begun = execute_batch(statement);
  // Setting the timeout replaces the custom handler, which must not outlive deadline; this runs
  // whether or not BEGIN succeeded.
  if (takes_write_lock) sqlite3_busy_timeout(db_, static_cast<int>(busy_timeout_.count()));
  if (!begun) return begun;
  // If the text succeeds while autocommit stays on, it did not open a transaction.
  if (!in_transaction()) return fail(DbError::begin_failed());
  return ok_unit;
}

DbStatus Connection::commit() { return execute_batch("COMMIT"); }

void Connection::rollback() {
  // The ROLLBACK result is dropped because callers already return the body's or COMMIT's error;
  // the check skips the statement once SQLite has ended the transaction itself.
  if (in_transaction()) (void)execute_batch("ROLLBACK");
}

}  // namespace tessel::db
