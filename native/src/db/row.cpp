#include "db/row.h"

#include <span>

namespace tessel::db {
namespace {

bool valid_utf8(std::string_view text) {
  auto bytes = std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char lead = bytes[i];
    std::size_t extra;
    char32_t cp;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07;
    } else {
      return false;
    }
    if (bytes.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (bytes[i + k] & 0x3F);
    }
    static constexpr char32_t min_for_length[] = {0, 0x80, 0x800, 0x10000};
    if (cp < min_for_length[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

template <class T>
DbResult<T> decode(const SqlValue& value, std::string_view column, std::string_view want) {
  if (std::holds_alternative<std::nullptr_t>(value)) {
    return fail(DbError::column_decode(column, "unexpected null; try decoding as an optional"));
  }
  if (!std::holds_alternative<T>(value)) {
    return fail(DbError::column_decode(
        column, "mismatched types; expected " + std::string(want) + ", found " +
                    std::string(sql_type_name(value))));
  }
  return std::get<T>(value);
}

DbResult<std::string> decode_text(const SqlValue& value, const std::string& column) {
  auto text = decode<std::string>(value, column, "TEXT");
  if (text && !valid_utf8(*text)) return fail(DbError::column_decode(column, "invalid UTF-8"));
  return text;
}

}  // namespace

std::string_view sql_type_name(const SqlValue& value) {
  static constexpr std::string_view names[] = {"NULL", "INTEGER", "REAL", "TEXT", "BLOB"};
  return names[value.index()];
}

DbResult<std::size_t> Row::index_of(std::string_view column) const {
  for (std::size_t i = 0; i < columns_->size(); ++i) {
    if ((*columns_)[i] == column) return i;
  }
  return fail(DbError::column_not_found(column));
}

DbResult<const SqlValue*> Row::at(std::size_t index) const {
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
