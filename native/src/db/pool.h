// A pool of SQLite connections: lends each connection to one caller at a time, first come
// first served, opens them on demand up to a maximum and closes idle or old ones.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include <asio/io_context.hpp>

#include "db/connection.h"
#include "db/db_error.h"

namespace tessel::db {

struct PoolOptions {
  std::size_t max_connections = 10;
  std::chrono::milliseconds acquire_timeout{30'000};
  // Empty: never closed for that reason.
  std::optional<std::chrono::milliseconds> idle_timeout = std::chrono::milliseconds(600'000);
  std::optional<std::chrono::milliseconds> max_lifetime = std::chrono::milliseconds(1'800'000);
  bool test_before_acquire = true;
  // Where the upkeep task that closes idle and old connections runs. Empty: no upkeep, so an
  // expired connection only goes when it is next lent or returned.
  std::optional<asio::io_context::executor_type> upkeep_executor = std::nullopt;
};

class Pool;

// A connection lent by the pool; goes back to it when this handle goes away.
class PooledConnection {
 public:
  PooledConnection(PooledConnection&& other) noexcept = default;
  PooledConnection& operator=(PooledConnection&& other) noexcept;
  ~PooledConnection();

  Connection& operator*() { return *connection_; }
  Connection* operator->() { return connection_.get(); }

 private:
  friend class Pool;
  PooledConnection(std::shared_ptr<Pool> pool, std::unique_ptr<Connection> connection)
      : pool_(std::move(pool)), connection_(std::move(connection)) {}
  void give_back();

  std::shared_ptr<Pool> pool_;
  std::unique_ptr<Connection> connection_;
};

class Pool : public std::enable_shared_from_this<Pool> {
 public:
  // Opens one connection at once (within the acquire timeout) so that a file that cannot be
  // opened or read as a database fails here, and keeps it idle. Starts the upkeep task that
  // closes idle and old connections on the options' upkeep executor.
  static DbResult<std::shared_ptr<Pool>> connect(ConnectOptions connect_options,
                                                 PoolOptions pool_options = {});
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Waits, in arrival order, up to the acquire timeout for a connection.
  DbResult<PooledConnection> acquire();

  // One statement on a connection borrowed for it alone.
  DbResult<ExecuteResult> execute(std::string_view sql, const std::vector<SqlValue>& params = {});
  DbResult<std::vector<Row>> fetch_all(std::string_view sql, const std::vector<SqlValue>& params = {});
  DbResult<std::optional<Row>> fetch_optional(std::string_view sql,
                                              const std::vector<SqlValue>& params = {});
  DbResult<Row> fetch_one(std::string_view sql, const std::vector<SqlValue>& params = {});

  // body(Connection&) -> DbResult<T>, run in one transaction on one borrowed connection.
  template <class F>
  auto transaction(F&& body) -> std::invoke_result_t<F&, Connection&>;
  // The same inside BEGIN IMMEDIATE (Connection::write_transaction).
  template <class F>
  auto write_transaction(F&& body) -> std::invoke_result_t<F&, Connection&>;

  // Closes the idle connections and refuses further acquires; lent ones close when returned.
  void close();

  // Open connections, lent or idle.
  std::size_t size() const;
  std::size_t idle_count() const;
  std::size_t waiting_count() const;
  const ConnectOptions& connect_options() const { return connect_options_; }
  const PoolOptions& options() const { return options_; }

  // Closes idle connections past the idle timeout or the lifetime (run by the upkeep task).
  void close_expired();

 private:
  friend class PooledConnection;
  struct Upkeep;
  struct Waiter {
    std::condition_variable wake;
    std::unique_ptr<Connection> connection;  // handed over by a returning caller
    bool may_open = false;                   // a free slot handed over instead
  };
  struct Idle {
    std::unique_ptr<Connection> connection;
    std::chrono::steady_clock::time_point since;
  };

  Pool(ConnectOptions connect_options, PoolOptions pool_options);
  void give_back(std::unique_ptr<Connection> connection);
  // Called with the lock held after a slot was freed: hands it to the first waiter.
  void pass_free_slot();
  bool expired(const Connection& connection, std::chrono::steady_clock::time_point idle_since,
               std::chrono::steady_clock::time_point now) const;

  const ConnectOptions connect_options_;
  const PoolOptions options_;
  mutable std::mutex mutex_;
  std::deque<Idle> idle_;         // most recently returned at the back
  std::deque<Waiter*> waiters_;   // in arrival order
  std::size_t size_ = 0;          // open or being opened
  bool closed_ = false;
  std::shared_ptr<Upkeep> upkeep_;
};

template <class F>
auto Pool::transaction(F&& body) -> std::invoke_result_t<F&, Connection&> {
  auto connection = acquire();
  if (!connection) return fail(std::move(connection.error()));
  return (*connection)->transaction(body);
}

template <class F>
auto Pool::write_transaction(F&& body) -> std::invoke_result_t<F&, Connection&> {
  auto connection = acquire();
  if (!connection) return fail(std::move(connection.error()));
  return (*connection)->write_transaction(body);
}

}  // namespace tessel::db
