/*
 * Builds each kind of DbError with its fixed or composed message, and produces the reply text by
 * putting a kind-specific prefix before the message. Kinds whose message is already a full
 * sentence, and the free migration text, are returned as they stand.
 */
#include "db/db_error.h"

namespace tessel::db {

DbError DbError::not_initialized() { return {DbErrorKind::not_initialized, "Database not initialized"}; }

DbError DbError::configuration(std::string message) {
  return {DbErrorKind::configuration, std::move(message)};
}

// The code leads the message and is also kept in the code field, so callers can test it without
// parsing: an extended code of 42 with message "m" gives "(code: 42) m", which text() turns into
// "error returned from database: (code: 42) m".
DbError DbError::database(int extended_code, std::string_view sqlite_message) {
  return {DbErrorKind::database,
          "(code: " + std::to_string(extended_code) + ") " + std::string(sqlite_message), extended_code};
}

DbError DbError::io(std::string os_message) { return {DbErrorKind::io, std::move(os_message)}; }

DbError DbError::protocol(std::string description) {
  return {DbErrorKind::protocol, std::move(description)};
}

DbError DbError::row_not_found() {
  return {DbErrorKind::row_not_found,
          "no rows returned by a query that expected to return at least one row"};
}

// For example, len 4 and index 5 give "column index out of bounds: the len is 4, but the index is
// 5".
DbError DbError::column_index_out_of_bounds(std::size_t len, std::size_t index) {
  return {DbErrorKind::column_index_out_of_bounds,
          "column index out of bounds: the len is " + std::to_string(len) + ", but the index is " +
              std::to_string(index)};
}

DbError DbError::column_not_found(std::string_view name) {
  return {DbErrorKind::column_not_found, std::string(name)};
}

// The colon comes from here, not from the prefix: column "id" with description "bad" gives the
// text "error occurred while decoding column id: bad".
DbError DbError::column_decode(std::string_view column, std::string_view description) {
  return {DbErrorKind::column_decode, std::string(column) + ": " + std::string(description)};
}

DbError DbError::encode(std::string description) { return {DbErrorKind::encode, std::move(description)}; }

DbError DbError::decode(std::string description) { return {DbErrorKind::decode, std::move(description)}; }

DbError DbError::pool_timed_out() {
  return {DbErrorKind::pool_timed_out, "pool timed out while waiting for an open connection"};
}

DbError DbError::pool_closed() {
  return {DbErrorKind::pool_closed, "attempted to acquire a connection on a closed pool"};
}

DbError DbError::worker_crashed() {
  return {DbErrorKind::worker_crashed, "attempted to communicate with a crashed background worker"};
}

DbError DbError::begin_failed() {
  return {DbErrorKind::begin_failed,
          "got unexpected connection status after attempting to begin transaction"};
}

DbError DbError::migration(std::string text) { return {DbErrorKind::migration, std::move(text)}; }

std::string DbError::text() const {
  switch (kind) {
    case DbErrorKind::configuration:
      return "error with configuration: " + message;
    case DbErrorKind::database:
      return "error returned from database: " + message;
    case DbErrorKind::io:
      return "error communicating with database: " + message;
    case DbErrorKind::protocol:
      return "encountered unexpected or invalid data: " + message;
    case DbErrorKind::column_not_found:
      return "no column found for name: " + message;
    case DbErrorKind::column_decode:
      return "error occurred while decoding column " + message;
    case DbErrorKind::encode:
      return "error occurred while encoding a value: " + message;
    case DbErrorKind::decode:
      return "error occurred while decoding: " + message;
    case DbErrorKind::not_initialized:
    case DbErrorKind::row_not_found:
    case DbErrorKind::column_index_out_of_bounds:
    case DbErrorKind::pool_timed_out:
    case DbErrorKind::pool_closed:
    case DbErrorKind::worker_crashed:
    case DbErrorKind::begin_failed:
    case DbErrorKind::migration:
      break;
  }
  // Kinds grouped above the break come out as their bare message, so pool_closed yields only its
  // own sentence, with no prefix.
  return message;
}

}  // namespace tessel::db
