// add_clipboard_item, delete_clipboard_item and clear_clipboard_history on a real database.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "command_cases.h"
#include "command_fixture.h"

namespace tessel::test {
namespace {

using nlohmann::json;

// Builds the full error text of a failed argument read, so each case gives only the key, the
// command and the reader's message.
std::string invalid_args(const std::string& key, const std::string& command, const std::string& message) {
  return "error: invalid args `" + key + "` for command `" + command + "`: " + message;
}

// Each case starts from an empty table. A case whose expected reply is "id" must leave one row
// whose id is the reply and whose type matches. Any other case must reply its error text exactly
// and leave no row. The case with only a bad contentType shows the reading order: content is read
// first, so its absence is reported and the type is never checked.
TEST_F(CommandTest, AddClipboardItemReadsContentThenContentType) {
  struct Case {
    const char* name;
    json args;
    std::string reply;  // "id" for a new row's id
    // Rows in the table after the call: 1 when a row was recorded, 0 when reading the arguments or
    // the insert failed.
    std::int64_t rows_after;
    std::string type = "";  // of the row recorded
  };
  const std::string add = "add_clipboard_item";
  const std::vector<Case> cases = {
      {"content only", {{"content", "a"}}, "id", 1, "text"},
      {"null type means text", {{"content", "b"}, {"contentType", nullptr}}, "id", 1, "text"},
      {"image", {{"content", "c"}, {"contentType", "image"}}, "id", 1, "image"},
      {"empty text is a text", {{"content", ""}}, "id", 1, "text"},
      {"extra keys are ignored", {{"content", "d"}, {"other", 5}}, "id", 1, "text"},
      {"neither key: content is missing, contentType never looked at",
       {{"contentType", 5}},
       invalid_args("content", add, "command add_clipboard_item missing required key content"), 0},
      {"content a number", {{"content", 5}}, invalid_args("content", add, "invalid type: integer `5`, expected a string"), 0},
      {"content null", {{"content", nullptr}}, invalid_args("content", add, "invalid type: null, expected a string"), 0},
      {"content a map", {{"content", {{"a", 1}}}}, invalid_args("content", add, "invalid type: map, expected a string"), 0},
      {"contentType a number records nothing",
       {{"content", "e"}, {"contentType", 5}},
       invalid_args("contentType", add, "invalid type: integer `5`, expected a string"), 0},
      {"contentType a boolean",
       {{"content", "e"}, {"contentType", true}},
       invalid_args("contentType", add, "invalid type: boolean `true`, expected a string"), 0},
      {"a type the table refuses",
       {{"content", "f"}, {"contentType", "video"}},
       "error: error returned from database: (code: 275) CHECK constraint failed: type IN ('text', 'image')", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the table before each case ties both the single-row count and MAX(id) to this call
    // alone.
    exec("DELETE FROM clipboard");
    const std::string reply = call_text(add, c.args);
    if (c.reply == "id") {
      // Stops the case if no row was added; the reply is streamed so an unexpected error text
      // shows.
      ASSERT_EQ(history().count(), 1) << reply;
      EXPECT_EQ(reply, std::to_string(history().scalar("SELECT MAX(id) FROM clipboard")));
      EXPECT_EQ(history().text("SELECT type FROM clipboard"), c.type);
    } else {
      EXPECT_EQ(reply, c.reply);
    }
    EXPECT_EQ(history().count(), c.rows_after);
  }
}

// Adding content that is already stored replies the existing id and keeps one row. The type is
// overwritten and created_at kept, while updated_at moves.
TEST_F(CommandTest, AddClipboardItemTouchesAKnownText) {
  const std::string first = call_text("add_clipboard_item", {{"content", "same"}});
  // Back-dating both timestamps lets the last check tell a touched updated_at from an unchanged
  // one, which could share the same second otherwise.
  exec("UPDATE clipboard SET created_at = '2020-01-01 00:00:00', updated_at = created_at");
  EXPECT_EQ(call_text("add_clipboard_item", {{"content", "same"}, {"contentType", "image"}}), first);
  EXPECT_EQ(history().count(), 1);
  EXPECT_EQ(history().text("SELECT type FROM clipboard"), "image");
  EXPECT_EQ(history().text("SELECT created_at FROM clipboard"), "2020-01-01 00:00:00");
  EXPECT_NE(history().text("SELECT updated_at FROM clipboard"), "2020-01-01 00:00:00");
}

// "older" is first seen a day before "newer". Touching it replies its own id, yet the history
// still lists "newer" first, so touching a row does not move it in the reply order.
TEST_F(CommandTest, ATouchedTextKeepsItsPlaceInTheHistory) {
  const std::int64_t older = history().insert("older", "2024-01-01 10:00:00");
  history().insert("newer", "2024-01-02 10:00:00");
  EXPECT_EQ(call_text("add_clipboard_item", {{"content", "older"}}), std::to_string(older));
  std::vector<std::string> order;
  for (const auto& item : json::parse(call_text("get_clipboard_history"))) order.push_back(item["content"]);
  EXPECT_EQ(order, (std::vector<std::string>{"newer", "older"}));
}

// Runs every shared delete case against a table holding one row, and the count afterwards shows
// none of them removed it. Deleting that row's id replies 1, the rows removed; a repeat replies 0.
TEST_F(CommandTest, DeleteClipboardItemReadsAnI64Id) {
  const std::string del = "delete_clipboard_item";
  const std::int64_t kept = history().insert("keep me", "2024-01-01 00:00:00");
  for (const CommandCase& c : kDeleteItemCases) EXPECT_EQ(call_text(c.command, json::parse(c.args)), c.reply) << c.args;
  EXPECT_EQ(history().count(), 1);
  EXPECT_EQ(call_text(del, {{"id", kept}}), "1");
  EXPECT_EQ(call_text(del, {{"id", kept}}), "0");
  EXPECT_EQ(history().count(), 0);
}

TEST_F(CommandTest, ClearClipboardHistoryRepliesTheRowsRemoved) {
  EXPECT_EQ(call_text("clear_clipboard_history"), "0");
  // Keeps the id of the last insert, the highest id handed out before the clear.
  std::int64_t highest = 0;
  for (int i = 0; i < 37; ++i) highest = history().insert("row " + std::to_string(i), "2024-01-01 00:00:00");
  // The reply is the number of rows removed: 0 on an empty table, 37 after 37 inserts, then 0
  // again.
  EXPECT_EQ(call_text("clear_clipboard_history"), "37");
  EXPECT_EQ(history().count(), 0);
  EXPECT_EQ(call_text("clear_clipboard_history"), "0");
  // Ids are not handed out again after a clear.
  const std::string next = call_text("add_clipboard_item", {{"content", "row 0"}});
  // Holds even though the new content repeats the text of a cleared row.
  EXPECT_GT(std::stoll(next), highest);
}

}  // namespace
}  // namespace tessel::test
