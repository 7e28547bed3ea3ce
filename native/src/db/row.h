// SQL values bound to statements and the rows read back from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "db/db_error.h"

namespace tessel::db {

using Blob = std::vector<unsigned char>;

// NULL, INTEGER, REAL, TEXT (UTF-8) or BLOB.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string, Blob>;

// One result row: the statement's column names and this row's values.
class Row {
 public:
  Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<SqlValue> values)
      : columns_(std::move(columns)), values_(std::move(values)) {}

  std::size_t size() const { return values_.size(); }
  const std::vector<std::string>& columns() const { return *columns_; }
  const SqlValue& value(std::size_t index) const { return values_[index]; }

  // Typed reads; a wrong type or NULL fails with the column-decode error, a bad index or name
  // with the column-index or column-not-found error.
  DbResult<std::int64_t> get_int64(std::size_t index) const;
  DbResult<std::int64_t> get_int64(std::string_view column) const;
  DbResult<std::string> get_text(std::size_t index) const;
  DbResult<std::string> get_text(std::string_view column) const;
  DbResult<Blob> get_blob(std::size_t index) const;
  DbResult<Blob> get_blob(std::string_view column) const;

 private:
  DbResult<std::size_t> index_of(std::string_view column) const;
  DbResult<const SqlValue*> at(std::size_t index) const;

  std::shared_ptr<const std::vector<std::string>> columns_;
  std::vector<SqlValue> values_;
};

// SQLite's name for the value's storage class.
std::string_view sql_type_name(const SqlValue& value);

}  // namespace tessel::db
