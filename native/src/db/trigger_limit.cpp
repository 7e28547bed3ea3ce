/*
 * Manages the row limit built into the cleanup_old_clipboard trigger, which after each insert
 * deletes the rows with the oldest created_at while the table holds more rows than the limit.
 * recreate_limit_trigger checks the limit, then drops and re-creates the trigger within one pool
 * transaction. read_limit_in_trigger recovers the limit by parsing the trigger's stored SQL, and
 * read_limit_in_settings_table reads it from the settings table; both parse through parse_i32.
 */
#include "db/trigger_limit.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

#include "db/db_pool.h"

namespace tessel::db {

// The DELETE removes every row sharing the minimum created_at, so ties can drop several rows in
// one insert.
std::string trigger_definition(std::int32_t limit) {
  return "CREATE TRIGGER cleanup_old_clipboard AFTER INSERT ON clipboard\n"
         "        BEGIN\n"
         "          DELETE FROM clipboard WHERE \n"
         "            created_at = (SELECT MIN(created_at) FROM clipboard) \n"
         "            AND (SELECT COUNT(*) FROM clipboard) > " +
         std::to_string(limit) +
         ";\n"
         "        END;";
}

DbStatus recreate_limit_trigger(std::int32_t limit, const std::function<DbStatus()>& between) {
  auto pool = get_db_pool();
  if (!pool) return fail(std::move(pool.error()));
  // The pool is fetched before the range is checked, so a missing pool is reported ahead of an
  // out-of-range limit.
  if (limit < kMinTriggerLimit || limit > kMaxTriggerLimit) {
    return fail(DbError::configuration("Trigger limit must be between " + std::to_string(kMinTriggerLimit) + " and " +
                                       std::to_string(kMaxTriggerLimit)));
  }
  return (*pool)->transaction([&](Connection& connection) -> DbStatus {
    if (auto dropped = connection.execute("DROP TRIGGER IF EXISTS cleanup_old_clipboard"); !dropped) {
      return fail(std::move(dropped.error()));
    }
    const std::string definition = trigger_definition(limit);
    // `between` runs after the drop and before the create, on the same transaction; its failure
    // returns before the trigger is re-created.
    if (auto done = between(); !done) return fail(std::move(done.error()));
    return connection.execute_batch(definition);
  });
}

std::optional<std::int32_t> limit_in_trigger_sql(std::string_view sql) {
  // Blanks and line ends differ between the migration's text and the re-created one, so compare
  // without them, ignoring case.
  std::string folded;
  for (unsigned char c : sql) {
    if (!std::isspace(c)) folded += static_cast<char>(std::tolower(c));
  }
  constexpr std::string_view kBeforeLimit = "(selectcount(*)fromclipboard)>";
  const std::size_t at = folded.find(kBeforeLimit);
  // Exactly one occurrence is required; "(SELECT COUNT(*) FROM clipboard) > 500;\n END;" folds to
  // "(selectcount(*)fromclipboard)>500;end;", leaving "500;end;".
  if (at == std::string::npos || folded.find(kBeforeLimit, at + 1) != std::string::npos) return std::nullopt;
  std::string_view rest = std::string_view(folded).substr(at + kBeforeLimit.size());
  const std::size_t digits = rest.find_first_not_of("0123456789");
  // digits == 0 means no digit follows. When the text ends in digits, find gives npos, so min
  // clamps the substring to the end and starts_with fails.
  if (digits == 0 || !rest.substr(std::min(digits, rest.size())).starts_with(";end")) return std::nullopt;
  auto limit = parse_i32(rest.substr(0, digits));
  if (!limit || *limit < kMinTriggerLimit || *limit > kMaxTriggerLimit) return std::nullopt;
  return *limit;
}

DbResult<std::int32_t> read_limit_in_trigger() {
  auto pool = get_db_pool();
  if (!pool) return fail(std::move(pool.error()));
  auto row = (*pool)->fetch_optional(
      "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = 'cleanup_old_clipboard'");
  if (!row) return fail(std::move(row.error()));
  // A missing trigger yields the default limit, as does SQL that does not parse below.
  if (!*row) return kDefaultTriggerLimit;
  auto sql = (*row)->get_text(0);
  if (!sql) return fail(std::move(sql.error()));
  return limit_in_trigger_sql(*sql).value_or(kDefaultTriggerLimit);
}

Result<std::int32_t> parse_i32(std::string_view text) {
  if (text.empty()) return fail("cannot parse integer from empty string");
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
    if (text.empty()) return fail("invalid digit found in string");
  }
  // Each step is checked against the 32-bit range, so n * 10 always fits in 64 bits.
  std::int64_t n = 0;  // grows towards the sign, so the smallest value parses too
  for (char c : text) {
    if (c < '0' || c > '9') return fail("invalid digit found in string");
    // "-2147483648" accumulates -2, -21, … down to the minimum without passing through
    // +2147483648; "+42" gives 4, then 42.
    n = n * 10 + (negative ? -(c - '0') : (c - '0'));
    if (n > std::numeric_limits<std::int32_t>::max()) return fail("number too large to fit in target type");
    if (n < std::numeric_limits<std::int32_t>::min()) return fail("number too small to fit in target type");
  }
  return static_cast<std::int32_t>(n);
}

DbResult<std::int32_t> read_limit_in_settings_table() {
  auto pool = get_db_pool();
  if (!pool) return fail(std::move(pool.error()));
  auto row = (*pool)->fetch_one("SELECT value FROM settings WHERE key = 'trigger_limit'");
  if (!row) return fail(std::move(row.error()));
  auto text = row->get_text(0);
  if (!text) return fail(std::move(text.error()));
  auto limit = parse_i32(*text);
  // A parse failure becomes a configuration error that carries parse_i32's message.
  if (!limit) return fail(DbError::configuration("Invalid trigger limit value: " + limit.error()));
  return *limit;
}

}  // namespace tessel::db
