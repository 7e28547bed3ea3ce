/*
 * Gives typed access to a row's values. Each getter finds the SqlValue by position or by column
 * name, then decode checks that the variant holds exactly the requested alternative. A failure
 * becomes a column-decode error naming the column, by index as "0" or by name in double quotes.
 * TEXT values are also checked for valid UTF-8.
 */
#include "db/row.h"

#include "platform/utf.h"

namespace tessel::db {
namespace {

template <class T>
DbResult<T> decode(const SqlValue& value, std::string_view column, std::string_view want) {
  // NULL is checked first so that it gets its own message instead of the type mismatch message.
  if (std::holds_alternative<std::nullptr_t>(value)) {
    return fail(DbError::column_decode(column, "unexpected null; try decoding as an optional"));
  }
  // No conversion between storage classes: INTEGER 5 read with get_blob fails with "mismatched
  // types; expected BLOB, found INTEGER".
  if (!std::holds_alternative<T>(value)) {
    return fail(DbError::column_decode(
        column, "mismatched types; expected " + std::string(want) + ", found " +
                    std::string(sql_type_name(value))));
  }
  return std::get<T>(value);
}

DbResult<std::string> decode_text(const SqlValue& value, const std::string& column) {
  auto text = decode<std::string>(value, column, "TEXT");
  if (text && !platform::is_valid_utf8(*text)) return fail(DbError::column_decode(column, "invalid UTF-8"));
  return text;
}

}  // namespace

std::string_view sql_type_name(const SqlValue& value) {
  // The order matches the SqlValue alternatives, so index() selects the name: 0 is nullptr_t and
  // gives "NULL", 4 is Blob and gives "BLOB".
  static constexpr std::string_view names[] = {"NULL", "INTEGER", "REAL", "TEXT", "BLOB"};
  return names[value.index()];
}

DbResult<std::size_t> Row::index_of(std::string_view column) const {
  // Exact, case-sensitive match; with duplicate names the first column wins.
  for (std::size_t i = 0; i < columns_->size(); ++i) {
    if ((*columns_)[i] == column) return i;
  }
  return fail(DbError::column_not_found(column));
}

DbResult<const SqlValue*> Row::at(std::size_t index) const {
  // Checked access, unlike value() in the header.
  if (index >= values_.size()) return fail(DbError::column_index_out_of_bounds(values_.size(), index));
  return &values_[index];
}

DbResult<std::int64_t> Row::get_int64(std::size_t index) const {
  auto value = at(index);
  if (!value) return fail(std::move(value.error()));
  return decode<std::int64_t>(**value, std::to_string(index), "INTEGER");
}

DbResult<std::int64_t> Row::get_int64(std::string_view column) const {
  auto index = index_of(column);
  if (!index) return fail(std::move(index.error()));
  // index_of searches columns_, so indexing values_ with its result relies on both having the same
  // length.
  return decode<std::int64_t>(values_[*index], "\"" + std::string(column) + "\"", "INTEGER");
}

DbResult<std::string> Row::get_text(std::size_t index) const {
  auto value = at(index);
  if (!value) return fail(std::move(value.error()));
  return decode_text(**value, std::to_string(index));
}

DbResult<std::string> Row::get_text(std::string_view column) const {
  auto index = index_of(column);
  if (!index) return fail(std::move(index.error()));
  return decode_text(values_[*index], "\"" + std::string(column) + "\"");
}

DbResult<Blob> Row::get_blob(std::size_t index) const {
  auto value = at(index);
  if (!value) return fail(std::move(value.error()));
  return decode<Blob>(**value, std::to_string(index), "BLOB");
}

DbResult<Blob> Row::get_blob(std::string_view column) const {
  auto index = index_of(column);
  if (!index) return fail(std::move(index.error()));
  return decode<Blob>(values_[*index], "\"" + std::string(column) + "\"", "BLOB");
}

}  // namespace tessel::db
