// get_clipboard_history: the filter reader, the conditions and the reply's exact text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "command_fixture.h"

namespace tessel::test {
namespace {

using nlohmann::json;

// The process's time zone for the life of the object; SQLite's 'localtime' follows it.
class ScopedTimeZone {
 public:
  // ScopedEnv is built in place inside the optional so the destructor can end it explicitly.
  explicit ScopedTimeZone(const char* tz) : env_(std::in_place, "TZ", tz) { tzset(); }
  ~ScopedTimeZone() {
    // TZ must be restored before tzset() reads it again. Left to member destruction, ScopedEnv
    // would end only after tzset had reread the test's zone.
    env_.reset();
    tzset();
  }

 private:
  std::optional<ScopedEnv> env_;
};

class HistoryQuery : public CommandTest {
 protected:
  void SetUp() override {
    // Runs the base reset first so the seven rows go into an empty table.
    CommandTest::SetUp();
    // "UTC0" is the POSIX form of UTC with no offset, so SQLite's 'localtime' leaves the stored
    // times of these seven rows unchanged.
    zone_.emplace("UTC0");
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
    // names_ maps each id that insert returns to its content.
    for (const auto& [content, created, updated] : rows) names_[history().insert(content, created, updated)] = content;
    // insert records text rows, so the single image row gets its type afterwards.
    exec("UPDATE clipboard SET type = 'image' WHERE content = 'picture'");
  }

  // Rows of content and last-seen time (local), first seen at 10:00 on consecutive days from
  // `first_seen_month` plus day 1.
  void insert_last_seen(const std::vector<std::array<std::string, 2>>& rows, const std::string& first_seen_month) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Example: month "2024-03" and i = 0 give created_at "2024-03-01 10:00:00". The day is
      // written as "-0" plus one digit, so at most nine rows make valid dates.
      history().insert(rows[i][0], first_seen_month + "-0" + std::to_string(i + 1) + " 10:00:00", rows[i][1]);
    }
  }

  // The contents of the replied rows, in reply order; the error text otherwise.
  std::vector<std::string> contents(const json& args) {
    // Turns a missing reply or an error into a one-element vector, so each case compares a single
    // value.
    const CommandOutcome outcome = invoke_command("get_clipboard_history", args);
    if (!outcome.reply) return {"no reply"};
    if (!outcome.reply->ok()) return {"error: " + outcome.reply->error()};
    std::vector<std::string> out;
    for (const auto& item : outcome.reply->value().json()) out.push_back(item["content"].get<std::string>());
    return out;
  }

  std::map<std::int64_t, std::string> names_;
  std::optional<ScopedTimeZone> zone_;
};

// The fixture rows in reply order: latest first seen first, the reverse of insertion, with the
// empty content included.
const std::vector<std::string> kEverything = {
    "picture", "\xC3\x9C" "ber stra\xC3\x9F" "e", "abc lower", "", "50 items", "price 50% off", "Hello ABC"};

// Each filter here selects every row. This holds when the filter is missing or null, an empty
// object, or all fields empty or null. Positional arrays of four empties or nulls, and keys the
// reader does not know, also select everything. The camelCase keys are not recognised, so their
// values, which would exclude rows, are ignored.
TEST_F(HistoryQuery, FiltersThatSelectEverything) {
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

// Dates bound the local day of updated_at, while the reply keeps first-seen order. For example,
// "50 items" was first seen on 3 January but last seen on 2 January, so the 2 January day returns
// it with "price 50% off". "Hello ABC", last seen 5 March at 23:59:59, is the only row on or after
// 5 March.
TEST_F(HistoryQuery, ConditionsForEachField) {
  struct Case {
    const char* name;
    json filter;
    std::vector<std::string> contents;
  };
  const std::string uber = "\xC3\x9C" "ber stra\xC3\x9F" "e";
  const std::vector<Case> cases = {
      {"search folds ASCII case", {{"search_query", "abc"}}, {"abc lower", "Hello ABC"}},
      {"search in upper case", {{"search_query", "ABC"}}, {"abc lower", "Hello ABC"}},
      {"percent is just a character", {{"search_query", "50%"}}, {"price 50% off"}},
      {"underscore is just a character", {{"search_query", "_"}}, {}},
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
  // Search finds substrings with ASCII case folded and non-ASCII case kept. An unreadable bound
  // selects nothing, and a positional array is read as search, start, end, type.
  for (const Case& c : cases) EXPECT_EQ(contents({{"filter", c.filter}}), c.contents) << c.name;
}

// Nine extra rows show that %, _ and backslash in a query match only themselves. For example, "_"
// finds "100%_sure" and "snake_case" but not "snakeXcase". A single backslash finds every content
// that holds one. Two backslashes find nothing, since no content has two in a row. "SNAKE_" still
// folds ASCII case.
TEST_F(HistoryQuery, TheSearchMatchesExactlyTheTypedTextWithWildcardsAndTheEscapeAsCharacters) {
  for (const char* content : {"5000 units", "snake_case", "snakeXcase", "100%_sure", "C:\\temp\\new", "C:\\tempXnew",
                              "a\\%b", "a\\b", "a%b"}) {
    history().insert(content, "2024-02-01 10:00:00");
  }
  struct Case {
    const char* search;
    std::vector<std::string> contents;  // in any order
  };
  const std::vector<Case> cases = {
      {"%", {"100%_sure", "a%b", "a\\%b", "price 50% off"}},
      {"_", {"100%_sure", "snake_case"}},
      {"50%", {"price 50% off"}},
      {"e_c", {"snake_case"}},
      {"%_", {"100%_sure"}},
      {"\\", {"C:\\temp\\new", "C:\\tempXnew", "a\\%b", "a\\b"}},
      {"p\\n", {"C:\\temp\\new"}},
      {"\\%", {"a\\%b"}},
      {"a%", {"a%b"}},
      {"\\\\", {}},
      {"SNAKE_", {"snake_case"}},
      {"0%_S", {"100%_sure"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found = contents({{"filter", {{"search_query", c.search}}}});
    std::vector<std::string> expected = c.contents;
    // The nine extra rows share one created_at, so their reply order is not fixed; both lists are
    // sorted before comparing.
    std::ranges::sort(found);
    std::ranges::sort(expected);
    EXPECT_EQ(found, expected) << c.search;
  }
}

// The page sends each end of a range as the UTC instant of the local day's first or last moment;
// the range holds exactly the entries last seen on its local days, in every zone.
TEST_F(HistoryQuery, ADateRangeHoldsItsLocalDaysInEveryTimeZone) {
  const std::vector<std::array<std::string, 2>> rows = {  // content, updated_at (local)
      {"March before", "2024-03-09 23:59:59"},
      {"March first second", "2024-03-10 00:00:00"},
      {"March last second", "2024-03-10 23:59:59"},
      {"March after", "2024-03-11 00:00:00"},
  };
  insert_last_seen(rows, "2024-03");
  struct Zone {
    const char* tz;  // POSIX: the offset is the one to add to local time to get UTC
    const char* start;  // local 10 March 00:00:00.000
    const char* end;    // local 10 March 23:59:59.999
  };
  // Worked example: in "UTC-3" local time runs three hours ahead, so local midnight on 10 March is
  // 21:00Z on 9 March. In the EST5EDT zone, 10 March starts at 05:00Z but the clocks go forward
  // during the day, so it ends at 03:59:59.999Z on 11 March. The expected rows are the same in
  // every zone.
  const std::vector<Zone> zones = {
      {"UTC0", "2024-03-10T00:00:00.000Z", "2024-03-10T23:59:59.999Z"},
      {"UTC-3", "2024-03-09T21:00:00.000Z", "2024-03-10T20:59:59.999Z"},               // UTC+3
      {"UTC+5", "2024-03-10T05:00:00.000Z", "2024-03-11T04:59:59.999Z"},               // UTC-5
      {"EST5EDT,M3.2.0,M11.1.0", "2024-03-10T05:00:00.000Z", "2024-03-11T03:59:59.999Z"},  // clocks go forward that day
  };
  for (const Zone& zone : zones) {
    ScopedTimeZone tz(zone.tz);
    // Searching "March" keeps each reply to the four rows inserted here.
    auto march = [&](json filter) {
      filter["search_query"] = "March";
      return contents({{"filter", filter}});
    };
    EXPECT_EQ(march({{"start_date", zone.start}, {"end_date", zone.end}}),
              (std::vector<std::string>{"March last second", "March first second"}))
        << zone.tz;
    // A start alone keeps rows from that local day on; an end alone keeps rows up to and including
    // it.
    EXPECT_EQ(march({{"start_date", zone.start}}),
              (std::vector<std::string>{"March after", "March last second", "March first second"}))
        << zone.tz;
    EXPECT_EQ(march({{"end_date", zone.end}}),
              (std::vector<std::string>{"March last second", "March first second", "March before"}))
        << zone.tz;
  }
}

// A bound without a zone is a local date or time already; one with Z or an offset is a moment
// whose local date counts. Rows sit on both sides of local midnight, zones on both sides of UTC.
TEST_F(HistoryQuery, BoundsWithoutAZoneAreLocalAndBoundsWithOneAreTakenAtTheirLocalDate) {
  const std::vector<std::array<std::string, 2>> rows = {  // content, updated_at (local)
      {"near midnight: night before", "2024-03-05 23:59:59"},
      {"near midnight: first second", "2024-03-06 00:00:00"},
      {"near midnight: last second", "2024-03-06 23:59:59"},
      {"near midnight: day after", "2024-03-07 00:00:00"},
  };
  insert_last_seen(rows, "2024-02");
  const std::vector<std::string> the_day = {"near midnight: last second", "near midnight: first second"};
  struct Zone {
    const char* tz;
    std::vector<std::string> zoned_bounds;  // moments on local 6 March, written with an offset or Z
  };
  // Each zoned bound falls on local 6 March. In Tokyo, "2024-03-05T15:30:00.000Z" is 00:30 on 6
  // March at +09:00. In New York, "2024-03-07T04:30:00Z" is 23:30 on 6 March at -05:00. In UTC,
  // "01:30+01:00" is 00:30 on 6 March. A lowercase z and a space before the offset are read too.
  const std::vector<Zone> zones = {
      {"America/New_York", {"2024-03-06T23:30:00-05:00", "2024-03-06 00:30:00 -05:00", "2024-03-07T04:30:00Z"}},
      {"Asia/Tokyo", {"2024-03-06T00:30:00+09:00", "2024-03-06T23:30:00+09:00", "2024-03-05T15:30:00.000Z"}},
      {"UTC", {"2024-03-06T23:30:00+00:00", "2024-03-06T00:00:00z", "2024-03-06T01:30:00+01:00"}},
  };
  // Bare bounds are read as local 6 March whatever their time part. As a start, "2024-03-06
  // 23:59:59.999" still keeps the row at 00:00:00, so the whole local day counts.
  const std::vector<std::string> bare_bounds = {"2024-03-06", "2024-03-06 00:30:00", "2024-03-06T23:30",
                                                "2024-03-06 23:59:59.999", "2024-03-06 "};
  for (const Zone& zone : zones) {
    ScopedTimeZone tz(zone.tz);
    std::vector<std::string> bounds = bare_bounds;
    bounds.insert(bounds.end(), zone.zoned_bounds.begin(), zone.zoned_bounds.end());
    for (const std::string& bound : bounds) {
      // The same bound at both ends gives exactly the two rows of that day.
      EXPECT_EQ(contents({{"filter", {{"start_date", bound}, {"end_date", bound}, {"search_query", "near midnight"}}}}),
                the_day) << zone.tz << " " << bound;
      EXPECT_EQ(contents({{"filter", {{"start_date", bound}, {"search_query", "near midnight"}}}}),
                (std::vector<std::string>{"near midnight: day after", "near midnight: last second",
                                          "near midnight: first second"}))
          << zone.tz << " " << bound;
      EXPECT_EQ(contents({{"filter", {{"end_date", bound}, {"search_query", "near midnight"}}}}),
                (std::vector<std::string>{"near midnight: last second", "near midnight: first second",
                                          "near midnight: night before"}))
          << zone.tz << " " << bound;
    }
  }
}

// A positional filter must have exactly four elements. Elements are read in order before the
// length is judged: with five elements and an integer third, the integer is reported, and with [1,
// null] the first element's type is reported rather than the short length. Three or zero elements
// report the 4-element struct, five report "fewer elements".
TEST_F(HistoryQuery, FilterArgumentErrors) {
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

TEST_F(CommandTest, HistoryReplyIsCompactWithKeysInOrderAndUtf8AsIs) {
  const std::int64_t id = history().insert("say \"\xE2\x82\xAC\"\n\\", "2024-01-01 10:00:00", "2024-01-02 11:00:00");
  // The reply is compact with keys in query order. Quote, newline and backslash are escaped, and
  // non-ASCII UTF-8 is left as is.
  EXPECT_EQ(call_text("get_clipboard_history"),
            "[{\"id\":" + std::to_string(id) +
                ",\"content\":\"say \\\"\xE2\x82\xAC\\\"\\n\\\\\",\"content_type\":\"text\","
                "\"created_at\":\"2024-01-01 10:00:00\",\"updated_at\":\"2024-01-02 11:00:00\"}]");
  // A search that matches nothing replies an empty array, not an error.
  EXPECT_EQ(call_text("get_clipboard_history", {{"filter", {{"search_query", "nothing like it"}}}}), "[]");
}

TEST_F(CommandTest, HistoryRowWithBytesThatAreNoUtf8IsStillShown) {
  history().insert("bad \xFF byte", "2024-01-01 10:00:00", "2024-01-01 10:00:00");
  const std::string text = call_text("get_clipboard_history");
  // A byte that is not UTF-8 is replaced in the reply, and the row is still listed.
  EXPECT_NE(text.find("\"bad \xEF\xBF\xBD byte\""), std::string::npos) << text;
}

}  // namespace
}  // namespace tessel::test
