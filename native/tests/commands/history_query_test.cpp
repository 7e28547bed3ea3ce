// get_clipboard_history: the filter reader, the conditions and the reply's exact text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "command_fixture.h"

namespace tessel::test {
namespace {

using nlohmann::json;

class HistoryQuery : public CommandTest {
 protected:
  // The rows are inserted oldest first. The 'picture' row is then retyped as image; all the others
  // keep the "text" type the later tests filter on.
  void SetUp() override {
    CommandTest::SetUp();
    // content, created_at, updated_at; ids follow the insertion order.
    const std::vector<std::array<std::string, 3>> rows = {
        {"Hello ABC", "2024-01-01 10:00:00", "2024-03-05 23:59:59"},
        {"price 50% off", "2024-01-02 10:00:00", "2024-01-02 10:00:00"},
        {"50 items", "2024-01-03 10:00:00", "2024-01-02 00:00:00"},
        {"", "2024-01-04 10:00:00", "2024-01-04 10:00:00"},
        {"abc lower", "2024-01-05 10:00:00", "2024-01-05 10:00:00"},
        {"\xC3\x9C" "ber stra\xC3\x9F" "e", "2024-01-06 10:00:00", "2024-01-06 10:00:00"},  // Über straße
        {"picture", "2024-01-07 10:00:00", "2024-01-07 10:00:00"},
    };
    // names_ maps each id returned by insert to its content.
    for (const auto& [content, created, updated] : rows) names_[history().insert(content, created, updated)] = content;
    exec("UPDATE clipboard SET type = 'image' WHERE content = 'picture'");
  }

  // The contents of the replied rows, in reply order; the error text otherwise.
  std::vector<std::string> contents(const json& args) {
    // A missing reply or an error becomes a one-element sentinel, so a failing comparison prints
    // the reason instead of an empty list.
    const CommandOutcome outcome = invoke_command("get_clipboard_history", args);
    if (!outcome.reply) return {"no reply"};
    if (!outcome.reply->ok()) return {"error: " + outcome.reply->error()};
    std::vector<std::string> out;
    for (const auto& item : outcome.reply->value().json()) out.push_back(item["content"].get<std::string>());
    return out;
  }

  std::map<std::int64_t, std::string> names_;
};

// Newest first, the reverse of insertion order. "50 items" comes before "price 50% off" even
// though its updated_at is earlier, so the order follows creation.
const std::vector<std::string> kEverything = {
    "picture", "\xC3\x9C" "ber stra\xC3\x9F" "e", "abc lower", "", "50 items", "price 50% off", "Hello ABC"};

TEST_F(HistoryQuery, FiltersThatSelectEverything) {
  // Each of these forms selects every row: no filter, a null filter, empty strings, nulls, or a
  // four-element array of either. Unknown keys such as the camelCase names or "other" are ignored.
  const std::vector<json> everything = {
      json::object(),
      {{"filter", nullptr}},
      {{"filter", json::object()}},
      {{"filter", {{"search_query", ""}, {"start_date", ""}, {"end_date", ""}, {"content_type", ""}}}},
      {{"filter", {{"search_query", nullptr}, {"start_date", nullptr}, {"end_date", nullptr}, {"content_type", nullptr}}}},
      {{"filter", json::array({"", "", "", ""})}},
      {{"filter", json::array({nullptr, nullptr, nullptr, nullptr})}},
      {{"filter", {{"searchQuery", "ABC"}, {"startDate", "2030-01-01"}, {"contentType", "image"}}}},
      {{"filter", {{"other", 5}}}},
  };
  for (const json& args : everything) EXPECT_EQ(contents(args), kEverything) << args.dump();
}

TEST_F(HistoryQuery, ConditionsForEachField) {
  struct Case {
    const char* name;
    json filter;
    std::vector<std::string> contents;
  };
  const std::string uber = "\xC3\x9C" "ber stra\xC3\x9F" "e";
  // Search acts as a LIKE pattern: % and _ are wildcards, and only ASCII letters fold case. The
  // date bounds apply to updated_at. A bare date covers its whole day, so "2024-03-05" as end
  // keeps the row updated at 23:59:59. A bound with a time compares to that moment. An unreadable
  // date matches nothing.
  const std::vector<Case> cases = {
      {"search folds ASCII case", {{"search_query", "abc"}}, {"abc lower", "Hello ABC"}},
      {"search in upper case", {{"search_query", "ABC"}}, {"abc lower", "Hello ABC"}},
      {"percent is a wildcard", {{"search_query", "50%"}}, {"50 items", "price 50% off"}},
      {"underscore matches any one character", {{"search_query", "_"}},
       {"picture", uber, "abc lower", "50 items", "price 50% off", "Hello ABC"}},
      {"non-ASCII letters keep their case", {{"search_query", "\xC3\xBC" "ber"}}, {}},
      {"non-ASCII letters in the stored case", {{"search_query", "\xC3\x9C" "ber"}}, {uber}},
      {"start equal to end: last seen that day", {{"start_date", "2024-01-02"}, {"end_date", "2024-01-02"}},
       {"50 items", "price 50% off"}},
      {"a date range keeps the first-seen order", {{"start_date", "2024-01-05"}, {"end_date", "2024-03-05"}},
       {"picture", uber, "abc lower", "Hello ABC"}},
      {"ISO-8601 UTC bounds", {{"start_date", "2024-03-05T00:00:00.000Z"}}, {"Hello ABC"}},
      {"end bound only", {{"end_date", "2024-01-02T23:00:00Z"}}, {"50 items", "price 50% off"}},
      {"an unreadable start gives nothing", {{"start_date", "yesterday"}}, {}},
      {"an unreadable end gives nothing", {{"end_date", "2024-13-45"}}, {}},
      {"type", {{"content_type", "image"}}, {"picture"}},
      {"all four together", {{"search_query", "c"}, {"start_date", "2024-01-05"}, {"end_date", "2024-01-07"},
                             {"content_type", "text"}}, {"abc lower"}},
      {"array in positional order", json::array({"c", "2024-01-05", "2024-01-07", "image"}), {"picture"}},
      {"a quote in the search is just a character", {{"search_query", "' OR 1=1 --"}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(contents({{"filter", c.filter}}), c.contents) << c.name;
}

TEST_F(HistoryQuery, FilterArgumentErrors) {
  // An array filter must have exactly four elements. An element of the wrong type is reported
  // before a wrong length, as the two- and five-element rows with a number in them show.
  const std::string prefix = "error: invalid args `filter` for command `get_clipboard_history`: ";
  struct Case {
    json filter;
    std::string message;
  };
  const std::vector<Case> cases = {
      {json::array({"a", nullptr, nullptr}), "invalid length 3, expected struct ClipboardFilter with 4 elements"},
      {json::array(), "invalid length 0, expected struct ClipboardFilter with 4 elements"},
      {json::array({"a", nullptr, nullptr, nullptr, nullptr}), "invalid length 5, expected fewer elements in array"},
      {json::array({"a", nullptr, 3, nullptr, nullptr}), "invalid type: integer `3`, expected a string"},
      {json::array({1, nullptr}), "invalid type: integer `1`, expected a string"},
      {json::array({json::array(), "", "", ""}), "invalid type: sequence, expected a string"},
      {{{"search_query", 5}}, "invalid type: integer `5`, expected a string"},
      {{{"start_date", false}}, "invalid type: boolean `false`, expected a string"},
      {{{"content_type", {{"a", 1}}}}, "invalid type: map, expected a string"},
      {"abc", "invalid type: string \"abc\", expected struct ClipboardFilter"},
      {5, "invalid type: integer `5`, expected struct ClipboardFilter"},
      {1.5, "invalid type: floating point `1.5`, expected struct ClipboardFilter"},
      {true, "invalid type: boolean `true`, expected struct ClipboardFilter"},
  };
  for (const Case& c : cases) EXPECT_EQ(call_text("get_clipboard_history", {{"filter", c.filter}}), prefix + c.message) << c.filter.dump();
}

// This test uses the plain fixture, so the table holds only this row. The reply has no spaces and
// keeps the keys in column order. Quotes, the newline and the backslash are escaped, while the
// multi-byte character passes through as raw UTF-8 bytes.
TEST_F(CommandTest, HistoryReplyIsCompactWithKeysInOrderAndUtf8AsIs) {
  const std::int64_t id = history().insert("say \"\xE2\x82\xAC\"\n\\", "2024-01-01 10:00:00", "2024-01-02 11:00:00");
  EXPECT_EQ(call_text("get_clipboard_history"),
            "[{\"id\":" + std::to_string(id) +
                ",\"content\":\"say \\\"\xE2\x82\xAC\\\"\\n\\\\\",\"content_type\":\"text\","
                "\"created_at\":\"2024-01-01 10:00:00\",\"updated_at\":\"2024-01-02 11:00:00\"}]");
  EXPECT_EQ(call_text("get_clipboard_history", {{"filter", {{"search_query", "nothing like it"}}}}), "[]");
}

TEST_F(CommandTest, HistoryRowWithBytesThatAreNoUtf8IsStillShown) {
  // A byte that is not valid UTF-8 is replaced by U+FFFD (EF BF BD) in the reply instead of
  // failing the whole reply.
  history().insert("bad \xFF byte", "2024-01-01 10:00:00", "2024-01-01 10:00:00");
  const std::string text = call_text("get_clipboard_history");
  EXPECT_NE(text.find("\"bad \xEF\xBF\xBD byte\""), std::string::npos) << text;
}

}  // namespace
}  // namespace tessel::test
