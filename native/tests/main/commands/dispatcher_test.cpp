// Which calls the dispatcher takes, where it runs them, and how argument values are described.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "command_fixture.h"
#include "main/invoke_handler.h"
#include "main/json_value_description.h"

namespace tessel::test {
namespace {

using nlohmann::json;

// Each taken name must be accepted, must move the responder out of the Invoke and must be answered
// within 30 s. get() not throwing shows the promise was kept, not broken. The refused names differ
// from taken ones by case, surrounding spaces, one letter short or extra, or a trailing NUL byte,
// or are empty or plugin-style.
TEST_F(CommandTest, TakesExactlyTheNineNames) {
  const std::vector<std::string> taken = {
      "get_app_data_dir",      "get_current_clipboard", "get_clipboard_history",
      "add_clipboard_item",    "delete_clipboard_item", "clear_clipboard_history",
      "get_trigger_limit",     "get_trigger_limit_from_store", "update_trigger_limit",
  };
  for (const auto& name : taken) {
    auto [reply, answer] = responder();
    shell::Invoke invoke{shell::CommandCall{name, json::object(), false, "tessel://localhost", "main", "main"},
                         std::move(reply)};
    EXPECT_TRUE(app::invoke_handler(invoke)) << name;
    EXPECT_FALSE(invoke.reply) << name << ": the responder moves out with the call";
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready) << name;
    EXPECT_NO_THROW(answer.get()) << name << ": a taken call is answered";
  }
  const std::vector<std::string> refused = {
      "Get_clipboard_history", "get_clipboard_history ", " get_clipboard_history", "GET_APP_DATA_DIR",
      "get_clipboard_histor",  "get_clipboard_historyy", "", "plugin:app|version", "get_trigger_limit_from_stor",
      std::string("get_app_data_dir\0", 17),
  };
  for (const auto& name : refused) {
    auto [reply, answer] = responder();
    shell::Invoke invoke{shell::CommandCall{name, json::object(), false, "tessel://localhost", "main", "main"},
                         std::move(reply)};
    EXPECT_FALSE(app::invoke_handler(invoke)) << name;
    EXPECT_TRUE(invoke.reply) << name << ": an untaken call keeps its responder";
    // A zero wait only checks the state: invoke still holds the refused call's responder, so its
    // future is neither answered nor broken.
    EXPECT_NE(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready) << name << ": not answered";
  }
}

// get_app_data_dir is answered on the caller's thread before invoke returns; each command in the
// loop is answered from another thread.
TEST_F(CommandTest, RunsTwoCommandsAtOnceAndTheOthersAsTasks) {
  const auto caller = std::this_thread::get_id();
  const CommandOutcome dir = invoke_command("get_app_data_dir");
  EXPECT_TRUE(dir.answered_before_return);
  EXPECT_EQ(dir.answered_on, caller);

  for (const char* name : {"get_clipboard_history", "clear_clipboard_history", "get_trigger_limit_from_store",
                           "get_trigger_limit"}) {
    const CommandOutcome task = invoke_command(name);
    ASSERT_TRUE(task.reply) << name;
    EXPECT_NE(task.answered_on, caller) << name;
  }
}

// All forty adds are started before any reply is read, so they can run at once. Each reply must be
// an id that is distinct, and the row with that id must hold the call's own text. The table must
// hold exactly those rows, all of type text.
TEST_F(CommandTest, TasksInFlightTogetherEachGetTheirOwnReply) {
  constexpr int kCalls = 40;
  std::vector<std::shared_future<shell::CommandReply>> replies;
  for (int i = 0; i < kCalls; ++i) {
    auto [reply, answer] = responder();
    replies.push_back(answer);
    shell::Invoke invoke{shell::CommandCall{"add_clipboard_item", {{"content", "text " + std::to_string(i)}}, false,
                                            "tessel://localhost", "main", "main"},
                         std::move(reply)};
    ASSERT_TRUE(app::invoke_handler(invoke));
  }
  // Each call's id names the row that holds its own text, and the table holds exactly those.
  std::map<std::int64_t, std::string> acknowledged;
  for (int i = 0; i < kCalls; ++i) {
    ASSERT_EQ(replies[i].wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const shell::CommandReply& answer = replies[i].get();
    ASSERT_TRUE(answer.ok()) << answer.error();
    // Keyed by the replied id, so a duplicate id is dropped by emplace and then caught by the size
    // check.
    acknowledged.emplace(answer.value().json().get<std::int64_t>(), "text " + std::to_string(i));
  }
  EXPECT_EQ(acknowledged.size(), static_cast<std::size_t>(kCalls)) << "ids are distinct";
  std::map<std::int64_t, std::string> stored;
  auto rows = history().pool().fetch_all("SELECT id, content, type FROM clipboard");
  ASSERT_TRUE(rows) << rows.error().text();
  for (const db::Row& row : *rows) {
    stored.emplace(*row.get_int64(0), *row.get_text(1));
    EXPECT_EQ(*row.get_text(2), "text");
  }
  EXPECT_EQ(stored, acknowledged);
}

TEST_F(CommandTest, ArgumentsThatAreNoObjectHaveNoKeys) {
  // An array has no keys, so delete reports id as missing.
  EXPECT_EQ(call_text("delete_clipboard_item", json::array({1})),
            "error: invalid args `id` for command `delete_clipboard_item`: command delete_clipboard_item missing "
            "required key id");
  // A string argument has no filter key either, and since filter may be absent, the whole history
  // is replied; it is empty after SetUp.
  EXPECT_EQ(call_text("get_clipboard_history", json("filter")), "[]");
}

TEST_F(CommandTest, ABytesPayloadFailsEveryKeyItReads) {
  struct Case {
    std::string command, key;
  };
  for (const Case& c : std::vector<Case>{{"add_clipboard_item", "content"},
                                         {"delete_clipboard_item", "id"},
                                         {"update_trigger_limit", "newLimit"},
                                         {"get_clipboard_history", "filter"}}) {
    // With a bytes payload each command fails on the first key it reads, optional ones too, and
    // the message names that key.
    EXPECT_EQ(call_text(c.command, json::object(), /*bytes_payload=*/true),
              "error: invalid args `" + c.key + "` for command `" + c.command + "`: command " + c.command +
                  " expected a value for key " + c.key + " but the IPC call used a bytes payload");
  }
  // Commands without arguments read no key and run.
  EXPECT_EQ(call_text("clear_clipboard_history", json::object(), true), "0");
}

// Integers print exactly, even above the i64 range up to the u64 maximum. One past that, the
// parser gives a float, printed in shortest form: 1.8446744073709552e19. Floats always show a
// fraction or an exponent, so 1e2 prints 100.0. Small values switch to exponent form below
// 0.00001: 0.000001 prints 1e-6. Large ones switch at 1e16, while 1234567890123456.0 stays
// decimal.
TEST(JsonValueDescription, NamesValuesTheWayTheReaderReportsThem) {
  struct Case {
    std::string json_text, description;
  };
  const std::vector<Case> cases = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"0", "integer `0`"},
      {"-5", "integer `-5`"},
      {"9223372036854775808", "integer `9223372036854775808`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"-9223372036854775808", "integer `-9223372036854775808`"},
      {"1.0", "floating point `1.0`"},
      {"1.5", "floating point `1.5`"},
      {"-0.0", "floating point `-0.0`"},
      {"1e2", "floating point `100.0`"},
      {"0.001", "floating point `0.001`"},
      {"0.00001", "floating point `0.00001`"},
      {"0.000001", "floating point `1e-6`"},
      {"1.25e-7", "floating point `1.25e-7`"},
      {"1234567890123456.0", "floating point `1234567890123456.0`"},
      {"1e16", "floating point `1e16`"},
      {"1.5e300", "floating point `1.5e300`"},
      {"18446744073709551616", "floating point `1.8446744073709552e19`"},
      {"\"abc\"", "string \"abc\""},
      {"\"\"", "string \"\""},
      {R"("a\"b\\c\n\t")", R"(string "a\"b\\c\n\t")"},
      {R"("\u0001")", R"(string "\u{1}")"},
      {"\"\xC3\xA9\"", "string \"\xC3\xA9\""},
      {"[]", "sequence"},
      {"[1,2]", "sequence"},
      {"{}", "map"},
      {"{\"a\":1}", "map"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::describe_json_value(json::parse(c.json_text)), c.description) << c.json_text;
  }
}

}  // namespace
}  // namespace tessel::test
