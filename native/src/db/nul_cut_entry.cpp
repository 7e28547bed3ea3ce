#include "db/nul_cut_entry.h"

#include <cstdint>
#include <string>

namespace tessel::db {

DbResult<bool> is_nul_cut_of_entry(Pool& pool, std::string_view text) {
  // Only the few entries whose first NUL byte stands right after text's length are compared,
  // so that an ordinary text costs no copy of itself.
  const auto length = static_cast<std::int64_t>(text.size());
  auto candidates = pool.fetch_all(
      "SELECT substr(CAST(content AS BLOB), 1, ?1) FROM clipboard WHERE instr(CAST(content AS BLOB), x'00') = ?1 + 1",
      {length});
  if (!candidates) return fail(std::move(candidates.error()));
  bool cut = false;
  for (const Row& row : *candidates) {
    auto prefix = row.get_blob(0);
    if (!prefix) return fail(std::move(prefix.error()));
    cut = cut || std::string_view(reinterpret_cast<const char*>(prefix->data()), prefix->size()) == text;
  }
  if (!cut) return false;
  auto whole = pool.fetch_optional("SELECT 1 FROM clipboard WHERE content = ?", {std::string(text)});
  if (!whole) return fail(std::move(whole.error()));
  return !whole->has_value();
}

}  // namespace tessel::db
