/*
 * Implements the connection pool with one mutex guarding a count of slots, a deque of idle
 * connections and a deque of waiting callers, plus an optional timer task that evicts expired idle
 * connections. acquire takes an idle connection or a free slot only when nobody is queued,
 * otherwise queues and waits until the deadline. give_back hands a returned connection straight to
 * the first waiter or parks it idle; each connection that is closed instead frees a slot, which
 * pass_free_slot hands to the first waiter as the right to open one. PooledConnection holds a
 * shared_ptr to the pool, so the pool outlives every lent connection.
 */
#include "db/pool.h"

#include <algorithm>
#include <asio/steady_timer.hpp>

namespace tessel::db {

using Clock = std::chrono::steady_clock;

// The periodic task that closes expired idle connections; it holds the pool only weakly so
// that a dropped pool goes away.
struct Pool::Upkeep : std::enable_shared_from_this<Upkeep> {
  Upkeep(asio::io_context::executor_type executor, std::weak_ptr<Pool> pool, Clock::duration period)
      : timer(executor), pool(std::move(pool)), period(period) {}

  void start() {
    std::lock_guard lock(mutex);
    arm();
  }

  void stop() {
    std::lock_guard lock(mutex);
    stopped = true;
    timer.cancel();
  }

  std::mutex mutex;
  asio::steady_timer timer;
  bool stopped = false;
  std::weak_ptr<Pool> pool;
  Clock::duration period;

 private:
  // With the mutex held.
  void arm() {
    timer.expires_after(period);
    // The handler holds a shared_ptr to the Upkeep, keeping it alive while a wait is pending even
    // after the pool has released upkeep_.
    timer.async_wait([self = shared_from_this()](const asio::error_code& error) {
      // A cancel from stop() completes the wait with an error, so there is no tick and no re-arm.
      if (!error) self->tick();
    });
  }

  void tick() {
    // Runs without this mutex held; the pool takes its own lock inside close_expired.
    if (auto held = pool.lock()) held->close_expired();
    std::lock_guard lock(mutex);
    // Checking stopped under the mutex means a stop that lands while close_expired runs is not
    // undone by a fresh arm.
    if (!stopped) arm();
  }
};

// ---- PooledConnection

PooledConnection& PooledConnection::operator=(PooledConnection&& other) noexcept {
  if (this != &other) {
    // Returns the connection this handle already holds before taking the other's.
    give_back();
    pool_ = std::move(other.pool_);
    connection_ = std::move(other.connection_);
  }
  return *this;
}

PooledConnection::~PooledConnection() { give_back(); }

void PooledConnection::give_back() {
  // A moved-from handle has an empty pool_ and connection_, so its destructor does nothing.
  if (pool_ && connection_) pool_->give_back(std::move(connection_));
  pool_.reset();
}

// ---- Pool

Pool::Pool(ConnectOptions connect_options, PoolOptions pool_options)
    : connect_options_(std::move(connect_options)), options_(pool_options) {}

Pool::~Pool() {
  if (upkeep_) upkeep_->stop();
}

DbResult<std::shared_ptr<Pool>> Pool::connect(ConnectOptions connect_options, PoolOptions pool_options) {
  // Plain new, because the constructor is private and make_shared cannot call it.
  std::shared_ptr<Pool> pool(new Pool(std::move(connect_options), pool_options));
  {
    // The first connection returns to the pool at the end of this block and stays idle.
    auto first = pool->acquire();
    if (!first) return fail(std::move(first.error()));
  }
  std::optional<Clock::duration> period;
  // The period is the shorter of the set limits; with 600000 ms idle and 1800000 ms lifetime it is
  // 600000 ms, giving a tick every 300000 ms.
  for (auto limit : {pool_options.idle_timeout, pool_options.max_lifetime}) {
    if (limit) period = period ? std::min<Clock::duration>(*period, *limit) : Clock::duration(*limit);
  }
  if (period && pool_options.upkeep_executor) {
    // Half the shortest limit, so nothing outlives its limit by more than half of it.
    pool->upkeep_ = std::make_shared<Upkeep>(*pool_options.upkeep_executor, pool,
                                             std::max<Clock::duration>(*period / 2, std::chrono::milliseconds(1)));
    pool->upkeep_->start();
  }
  return pool;
}

// Lifetime counts from opening, idle time from `since`; with >=, a limit of zero expires at once.
bool Pool::expired(const Connection& connection, Clock::time_point idle_since, Clock::time_point now) const {
  if (options_.max_lifetime && now - connection.opened_at() >= *options_.max_lifetime) return true;
  if (options_.idle_timeout && now - idle_since >= *options_.idle_timeout) return true;
  return false;
}

DbResult<PooledConnection> Pool::acquire() {
  // Fixed on entry: it bounds the wait in the queue, not the opening or pinging of a connection
  // below.
  const auto deadline = Clock::now() + options_.acquire_timeout;
  std::unique_ptr<Connection> connection;
  Clock::time_point idle_since = Clock::now();
  {
    std::unique_lock lock(mutex_);
    if (closed_) return fail(DbError::pool_closed());
    // Idle connections and free slots go to a newcomer only when nobody is queued, so no one
    // overtakes an earlier caller.
    if (waiters_.empty() && !idle_.empty()) {
      connection = std::move(idle_.back().connection);
      idle_since = idle_.back().since;
      idle_.pop_back();
    } else if (waiters_.empty() && size_ < options_.max_connections) {
      ++size_;
    } else {
      // The Waiter lives on this stack. give_back, pass_free_slot and close pop it from waiters_
      // before waking it, and the timeout path erases it itself, so no dangling pointer stays
      // queued.
      Waiter waiter;
      waiters_.push_back(&waiter);
      bool served = waiter.wake.wait_until(
          lock, deadline, [&] { return waiter.connection || waiter.may_open || closed_; });
      // With neither a connection nor a slot, a true predicate means the pool closed; a false one
      // means the deadline passed.
      if (!waiter.connection && !waiter.may_open) {
        std::erase(waiters_, &waiter);
        return fail(served ? DbError::pool_closed() : DbError::pool_timed_out());
      }
      connection = std::move(waiter.connection);
      // A handed-over connection was in use until now, so its idle time restarts; the lifetime and
      // ping checks below still apply.
      idle_since = Clock::now();
    }
  }
  // This caller now owns one slot: either the connection in hand or the right to open one.
  while (true) {
    if (!connection) {
      auto opened = Connection::open(connect_options_);
      if (!opened) {
        std::lock_guard lock(mutex_);
        // A failed open frees the slot and offers it to the next waiter before the error is
        // returned.
        --size_;
        pass_free_slot();
        return fail(std::move(opened.error()));
      }
      return PooledConnection(shared_from_this(), std::move(*opened));
    }
    bool usable = !expired(*connection, idle_since, Clock::now()) &&
                  (!options_.test_before_acquire || connection->ping().ok());
    if (usable) return PooledConnection(shared_from_this(), std::move(connection));
    connection.reset();  // replace it in the same slot
  }
}

void Pool::give_back(std::unique_ptr<Connection> connection) {
  // Rolls back a transaction the borrower left open; if the connection still reports one, it is
  // not kept.
  if (connection->in_transaction()) (void)connection->execute_batch("ROLLBACK");
  const auto now = Clock::now();
  // Only the lifetime applies here; the idle timeout cannot have run out for a connection that was
  // just in use.
  bool keep = !connection->in_transaction() &&
              !(options_.max_lifetime && now - connection->opened_at() >= *options_.max_lifetime);
  std::unique_lock lock(mutex_);
  if (closed_ || !keep) {
    --size_;
    pass_free_slot();
    // Unlocks first so the connection closes outside the pool's lock.
    lock.unlock();
    connection.reset();
    return;
  }
  // Direct hand-off in arrival order; the slot count stays the same because the connection changes
  // owner.
  if (!waiters_.empty()) {
    Waiter* first = waiters_.front();
    waiters_.pop_front();
    first->connection = std::move(connection);
    first->wake.notify_one();
    return;
  }
  // Pushed at the back, where acquire also takes from, so the most recently used connection is
  // reused first and older ones age at the front.
  idle_.push_back({std::move(connection), now});
}

void Pool::pass_free_slot() {
  if (closed_ || waiters_.empty() || size_ >= options_.max_connections) return;
  Waiter* first = waiters_.front();
  waiters_.pop_front();
  // The slot is counted before the waiter opens its connection, reserving it against other
  // callers.
  ++size_;
  first->may_open = true;
  first->wake.notify_one();
}

void Pool::close_expired() {
  // The connections are collected here and closed when this vector is destroyed, after the lock is
  // released.
  std::vector<std::unique_ptr<Connection>> expired_connections;
  {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    for (auto it = idle_.begin(); it != idle_.end();) {
      if (expired(*it->connection, it->since, now)) {
        expired_connections.push_back(std::move(it->connection));
        it = idle_.erase(it);
        --size_;
        pass_free_slot();
      } else {
        ++it;
      }
    }
  }
}

void Pool::close() {
  std::deque<Idle> idle;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    idle.swap(idle_);
    // Only idle connections leave the count here; lent ones stay counted until they are returned.
    size_ -= idle.size();
    // Woken waiters see closed_ and fail with the pool-closed error; clearing the deque makes
    // their own erase find nothing.
    for (Waiter* waiter : waiters_) waiter->wake.notify_one();
    waiters_.clear();
  }
  if (upkeep_) upkeep_->stop();
}

std::size_t Pool::size() const {
  std::lock_guard lock(mutex_);
  return size_;
}

std::size_t Pool::idle_count() const {
  std::lock_guard lock(mutex_);
  return idle_.size();
}

std::size_t Pool::waiting_count() const {
  std::lock_guard lock(mutex_);
  return waiters_.size();
}

// Each of these helpers borrows a connection for one statement only; it goes back when the handle
// is destroyed at return.
DbResult<ExecuteResult> Pool::execute(std::string_view sql, const std::vector<SqlValue>& params) {
  auto connection = acquire();
  if (!connection) return fail(std::move(connection.error()));
  return (*connection)->execute(sql, params);
}

DbResult<std::vector<Row>> Pool::fetch_all(std::string_view sql, const std::vector<SqlValue>& params) {
  auto connection = acquire();
  if (!connection) return fail(std::move(connection.error()));
  return (*connection)->fetch_all(sql, params);
}

DbResult<std::optional<Row>> Pool::fetch_optional(std::string_view sql, const std::vector<SqlValue>& params) {
  auto connection = acquire();
  if (!connection) return fail(std::move(connection.error()));
  return (*connection)->fetch_optional(sql, params);
}

DbResult<Row> Pool::fetch_one(std::string_view sql, const std::vector<SqlValue>& params) {
  auto connection = acquire();
  if (!connection) return fail(std::move(connection.error()));
  return (*connection)->fetch_one(sql, params);
}

}  // namespace tessel::db
