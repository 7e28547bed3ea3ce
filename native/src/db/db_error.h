// The failure value of every database operation: a kind and a message whose text is what
// a command replies.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tessel::db {

enum class DbErrorKind {
  not_initialized,
  configuration,
  database,
  io,
  protocol,
  row_not_found,
  column_index_out_of_bounds,
  column_not_found,
  column_decode,
  encode,
  decode,
  pool_timed_out,
  pool_closed,
  worker_crashed,
  begin_failed,
  migration,
};

struct DbError {
  DbErrorKind kind;
  std::string message;  // the part after the kind's prefix
  int code = 0;         // SQLite's extended result code, for the database kind

  static DbError not_initialized();
  static DbError configuration(std::string message);
  static DbError database(int extended_code, std::string_view sqlite_message);
  static DbError io(std::string os_message);
  static DbError protocol(std::string description);
  static DbError row_not_found();
  static DbError column_index_out_of_bounds(std::size_t len, std::size_t index);
  static DbError column_not_found(std::string_view name);
  static DbError column_decode(std::string_view column, std::string_view description);
  static DbError encode(std::string description);
  static DbError decode(std::string description);
  static DbError pool_timed_out();
  static DbError pool_closed();
  static DbError worker_crashed();
  static DbError begin_failed();
  static DbError migration(std::string text);

  // The kind's prefix followed by the message.
  std::string text() const;
};

template <class T>
using DbResult = Result<T, DbError>;
using DbStatus = Status<DbError>;

}  // namespace tessel::db
