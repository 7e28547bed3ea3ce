// The commands while db_pool is still unset, as when the page calls before the start-up task
// has opened the database. This program never sets the pool.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "command_invoker.h"
#include "db/db_pool.h"
#include "temp_home.h"

namespace tessel::test {
namespace {

using nlohmann::json;

TEST(BeforeTheDatabase, DatabaseCommandsReplyNotInitializedAfterReadingTheirArguments) {
  ASSERT_FALSE(db::db_pool.is_set());
  TempHome home;
  struct Case {
    std::string command;
    json args;
    std::string reply;
  };
  const std::string not_initialized = "error: Database not initialized";
  const std::vector<Case> cases = {
      {"get_clipboard_history", json::object(), not_initialized},
      {"get_clipboard_history", {{"filter", {{"search_query", "a"}}}}, not_initialized},
      {"add_clipboard_item", {{"content", "a"}}, not_initialized},
      {"delete_clipboard_item", {{"id", 1}}, not_initialized},
      {"clear_clipboard_history", json::object(), not_initialized},
      {"get_trigger_limit", json::object(), not_initialized},
      // The pool is taken before the range is checked.
      {"update_trigger_limit", {{"newLimit", 5000}}, not_initialized},
      {"update_trigger_limit", {{"newLimit", 0}}, not_initialized},
      {"update_trigger_limit", {{"newLimit", 50}}, not_initialized},
      // Arguments are read first.
      {"delete_clipboard_item", {{"id", "1"}},
       "error: invalid args `id` for command `delete_clipboard_item`: invalid type: string \"1\", expected i64"},
      {"update_trigger_limit", {{"newLimit", 2147483648LL}},
       "error: invalid args `newLimit` for command `update_trigger_limit`: invalid value: integer `2147483648`, "
       "expected i32"},
      {"get_clipboard_history", {{"filter", json::array({"a"})}},
       "error: invalid args `filter` for command `get_clipboard_history`: invalid length 1, expected struct "
       "ClipboardFilter with 4 elements"},
      {"add_clipboard_item", json::object(),
       "error: invalid args `content` for command `add_clipboard_item`: command add_clipboard_item missing required "
       "key content"},
  };
  for (const Case& c : cases) EXPECT_EQ(call_text(c.command, c.args), c.reply) << c.command << " " << c.args.dump();

  // The store and the folder need no database.
  EXPECT_EQ(call_text("get_trigger_limit_from_store"),
            "error: error with configuration: trigger_limit not found in store");
  EXPECT_EQ(call_text("get_app_data_dir"), "\"" + (home / "home/.local/share/com.tessel.dev").string() + "\"");
  // Nothing was written: a refused limit change leaves the store alone.
  EXPECT_FALSE(std::filesystem::exists(home / "home/.local/share/com.tessel.dev"));
}

}  // namespace
}  // namespace tessel::test
