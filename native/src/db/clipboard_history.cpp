/*
 * Records a clipboard text in the history table. Inside one write transaction on the pool,
 * find_entry looks the text up by exact content. Then touch_entry refreshes the found row's
 * updated_at and type, or insert_entry adds a row with both times set to the local now. Each
 * helper prepares its own statement on the transaction's connection and passes any prepare, bind,
 * step or read failure up as the error, which ends the transaction's lambda early.
 */
#include "db/clipboard_history.h"

#include <optional>

#include "db/db_pool.h"

namespace tessel::db {
namespace {

// Equality on the whole content, so texts that differ only in case or trailing blanks get separate
// rows.
constexpr std::string_view kLookup = "SELECT id FROM clipboard WHERE content = ?";
constexpr std::string_view kTouch =
    "UPDATE clipboard SET updated_at = datetime('now', 'localtime'), type = ? WHERE id = ?";
constexpr std::string_view kInsert =
    "INSERT INTO clipboard (content, type, created_at, updated_at) "
    "VALUES (?, ?, datetime('now', 'localtime'), datetime('now', 'localtime'))";

// The texts are bound where they lie: a clipboard text can be large, and the caller keeps it
// alive for the whole operation.
DbResult<std::optional<std::int64_t>> find_entry(Connection& connection, std::string_view content) {
  auto lookup = connection.prepare(kLookup);
  if (!lookup) return fail(std::move(lookup.error()));
  if (auto bound = lookup->bind_borrowed_text(1, content); !bound) return fail(std::move(bound.error()));
  auto stepped = lookup->step();
  if (!stepped) return fail(std::move(stepped.error()));
  // No matching row is an empty optional, not an error; add_clipboard_entry then inserts.
  if (!*stepped) return std::optional<std::int64_t>();
  auto id = lookup->row().get_int64(0);
  if (!id) return fail(std::move(id.error()));
  return std::optional<std::int64_t>(*id);
}

DbStatus touch_entry(Connection& connection, std::int64_t id, std::string_view content_type) {
  auto touch = connection.prepare(kTouch);
  if (!touch) return fail(std::move(touch.error()));
  // A failed bind is already a DbStatus, so it is returned as it is rather than rewrapped.
  if (auto bound = touch->bind_borrowed_text(1, content_type); !bound) return bound;
  if (auto bound = touch->bind_int64(2, id); !bound) return bound;
  auto touched = touch->run();
  if (!touched) return fail(std::move(touched.error()));
  return ok_unit;
}

DbResult<std::int64_t> insert_entry(Connection& connection, std::string_view content, std::string_view content_type) {
  auto insert = connection.prepare(kInsert);
  if (!insert) return fail(std::move(insert.error()));
  if (auto bound = insert->bind_borrowed_text(1, content); !bound) return fail(std::move(bound.error()));
  if (auto bound = insert->bind_borrowed_text(2, content_type); !bound) return fail(std::move(bound.error()));
  auto inserted = insert->run();
  if (!inserted) return fail(std::move(inserted.error()));
  // The id SQLite gave the new row, read from the run result rather than by a second query.
  return inserted->last_insert_rowid;
}

}  // namespace

DbResult<std::int64_t> add_clipboard_entry(Pool& pool, std::string_view content, std::string_view content_type) {
  // Holding the write lock from the lookup on, no other writer (this process or another) can
  // insert the same text in between: of two recordings at once, the later one touches.
  return pool.write_transaction([&](Connection& connection) -> DbResult<std::int64_t> {
    auto found = find_entry(connection, content);
    if (!found) return fail(std::move(found.error()));
    // The test is on the optional's presence, not on the id, so a row whose id is 0 still counts
    // as found; **found is that id.
    if (*found) {
      if (auto touched = touch_entry(connection, **found, content_type); !touched) return fail(std::move(touched.error()));
      return **found;
    }
    return insert_entry(connection, content, content_type);
  });
}

DbResult<std::int64_t> add_clipboard_entry(std::string_view content, std::string_view content_type) {
  auto pool = get_db_pool();
  if (!pool) return fail(std::move(pool.error()));
  return add_clipboard_entry(**pool, content, content_type);
}

}  // namespace tessel::db
