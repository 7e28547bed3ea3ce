// The history reply written from the statement: byte for byte the text the page received when it
// was built as a JSON value first, and the same errors.
#include "main/commands/clipboard_entries_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "main/json_string.h"
#include "history_db.h"

namespace tessel::app::commands {
namespace {

using db::Row;
using test::HistoryDb;

// How the reply used to be written: every row into one JSON value, dumped with replacement.
std::string through_json_value(HistoryDb& db) {
  // Runs the command's own unfiltered query, and builds each row as an ordered object so the keys
  // keep the reply's order: id, content, content_type, created_at, updated_at.
  auto rows = db.pool().fetch_all(db::clipboard_history_query(std::nullopt).sql);
  EXPECT_TRUE(rows);
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const Row& row : *rows) {
    // std::get throws on any value that is not a string, so this reference is only used on tables
    // whose columns hold text.
    const auto text = [&](std::size_t i) { return std::get<std::string>(row.value(i)); };
    array.push_back({{"id", *row.get_int64(0)},
                     {"content", text(1)},
                     {"content_type", text(2)},
                     {"created_at", text(3)},
                     {"updated_at", text(4)}});
  }
  // Indent -1 gives compact output. ensure_ascii false leaves non-ASCII bytes unescaped, and the
  // replace handler swaps bytes that are not UTF-8 for the replacement character instead of
  // throwing.
  return array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Runs the writer with no filter into an empty string; a failure is reported with its error text.
std::string written(HistoryDb& db) {
  std::string out;
  auto status = write_clipboard_entries_json(db.pool(), std::nullopt, out);
  EXPECT_TRUE(status) << status.error().text();
  return out;
}

// Texts whose escaping or replacement could differ.
const std::vector<std::string> kTrickyTexts = {
    "",
    "plain",
    "\"quoted\" and 'single'",
    "back\\slash \\\\ \\u0041 \\n",
    "slash / stays",
    std::string("nul \0 inside", 12),
    "\b\f\n\r\t",
    "\x01\x02\x1f\x7f",
    "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBB\xBF",
    "\xFF lone",
    "cut \xE2\x82",
    "cut at the end \xF0\x9F\x98",
    "\xE2\x82" "A continuation missing",
    "\x80\x80 stray continuations",
    "\xC0\xAF overlong",
    "\xE0\x80\xAF overlong three",
    "\xED\xA0\x80 surrogate",
    "\xF4\x90\x80\x80 above the range",
    "\xF5\x80 no such lead",
    "mixed \xC3\xA9 \xFF \"q\" \n \xE2\x82 end",
};

TEST(ClipboardEntriesJson, WritesTheTextTheJsonValueWrote) {
  HistoryDb db;
  for (std::size_t i = 0; i < kTrickyTexts.size(); ++i) {
    // Pads the seconds so every created_at has the same width and sorts like the index: i = 3
    // gives "2024-01-01 00:00:03" and i = 12 gives "2024-01-01 00:00:12".
    const std::string created = "2024-01-01 00:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    db.insert(kTrickyTexts[i], created, "2024-02-01 12:00:00");
  }
  // The whole reply, holding every tricky text at once, must match the reference byte for byte.
  EXPECT_EQ(written(db), through_json_value(db));
}

// Checks the string escaper alone against nlohmann for each text. A failure prints the text dumped
// with ensure_ascii, so unreadable bytes show as escapes.
TEST(ClipboardEntriesJson, EscapesEachTextAsTheJsonValue) {
  for (const std::string& text : kTrickyTexts) {
    std::string out;
    append_json_string(out, text);
    EXPECT_EQ(out, nlohmann::ordered_json(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
        << nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  }
}

TEST(ClipboardEntriesJson, EmptyHistoryIsAnEmptyArray) {
  HistoryDb db;
  // No rows still writes the brackets, not an empty string.
  EXPECT_EQ(written(db), "[]");
}

TEST(ClipboardEntriesJson, AppendsToWhatIsThere) {
  HistoryDb db;
  db.insert("one", "2024-01-01 00:00:00", "2024-01-01 00:00:00");
  std::string out = "head:";
  ASSERT_TRUE(write_clipboard_entries_json(db.pool(), std::nullopt, out));
  // The writer appends after "head:" instead of replacing it. The expected text also shows the
  // first id is 1 and a row inserted through HistoryDb is a text.
  EXPECT_EQ(out, R"(head:[{"id":1,"content":"one","content_type":"text","created_at":"2024-01-01 00:00:00",)"
                 R"("updated_at":"2024-01-01 00:00:00"}])");
}

// A value that is no text fails the whole reply with the column's decode error and leaves the
// output as it was.
TEST(ClipboardEntriesJson, ColumnThatIsNoTextFails) {
  struct Case {
    const char* change;
    const char* error;
  };
  // The column numbers in the errors follow the query's column order: 1 content, 3 created_at, 4
  // updated_at.
  const std::vector<Case> cases = {
      {"UPDATE clipboard SET updated_at = NULL WHERE content = 'b'",
       "error occurred while decoding column 4: unexpected null; try decoding as an optional"},
      {"UPDATE clipboard SET created_at = 5 WHERE content = 'b'",
       "error occurred while decoding column 3: mismatched types; expected TEXT, found INTEGER"},
      {"UPDATE clipboard SET content = CAST('b' AS BLOB) WHERE content = 'b'",
       "error occurred while decoding column 1: mismatched types; expected TEXT, found BLOB"},
  };
  for (const Case& c : cases) {
    HistoryDb db;
    // The broken row sits between valid ones, so the writer has already handled an earlier row
    // when it fails.
    db.insert("a", "2024-01-01 00:00:00", "2024-01-01 00:00:00");
    db.insert("b\xFF", "2024-01-02 00:00:00", "2024-01-02 00:00:00");  // not UTF-8: still a text
    db.insert("b", "2024-01-03 00:00:00", "2024-01-03 00:00:00");
    db.insert("c", "2024-01-04 00:00:00", "2024-01-04 00:00:00");
    // "= 'b'" does not match the row "b\xFF", so each change breaks exactly one row.
    ASSERT_TRUE(db.pool().execute(c.change)) << c.change;
    std::string out = "kept";
    auto status = write_clipboard_entries_json(db.pool(), std::nullopt, out);
    ASSERT_FALSE(status) << c.change;
    EXPECT_EQ(status.error().text(), c.error) << c.change;
    // Nothing written for rows read before the failure remains in the output.
    EXPECT_EQ(out, "kept") << c.change;
  }
}

}  // namespace
}  // namespace tessel::app::commands
