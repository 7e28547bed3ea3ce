// update_trigger_limit, get_trigger_limit_from_store and get_trigger_limit against a real
// database and a real settings file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "command_cases.h"
#include "command_fixture.h"
#include "db/migration_files.h"
#include "db/trigger_limit.h"
#include "eventually.h"
#include "shell/facilities/settings_store.h"

namespace tessel::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The file's text once it holds `expected`, or what it held when a few seconds had passed.
std::string wait_for_file(const std::filesystem::path& file, const std::string& expected) {
  std::string text;
  // This polls every 5 ms for up to 5 s. The assignment inside the lambda keeps the last read, so
  // on timeout the caller's comparison shows what the file really held.
  eventually([&] { return (text = read_file(file)) == expected; }, 5s, 5ms);
  return text;
}

// This is the exact pretty-printed text of a file holding only this entry: two-space indent and no
// trailing newline. For example, limit_file(50) spreads {"trigger_limit": {"value": 50}} over five
// lines.
std::string limit_file(int limit) {
  return "{\n  \"trigger_limit\": {\n    \"value\": " + std::to_string(limit) + "\n  }\n}";
}

// Besides a missing entry, this reply also covers a file that holds an array, that is not JSON, or
// that is empty.
const std::string kNotInStore = "error: error with configuration: trigger_limit not found in store";

TEST_F(CommandTest, UpdateTriggerLimitReadsAnI32ThenChecksTheRange) {
  const std::string update = "update_trigger_limit";
  const std::string before = trigger_sql();
  // Each refused case must leave the trigger, the store and the disk untouched, which the next
  // three checks confirm.
  for (const CommandCase& c : kRefusedLimitCases) EXPECT_EQ(call_text(c.command, json::parse(c.args)), c.reply) << c.args;
  // Nothing changed: not the trigger, not the store, no file.
  EXPECT_EQ(trigger_sql(), before);
  EXPECT_EQ(call_text("get_trigger_limit_from_store"), kNotInStore);
  EXPECT_FALSE(std::filesystem::exists(settings_file()));

  // The values 1 and 1000 are the two ends of the accepted range. The loop ends on 50, so the file
  // is expected to settle on that last value.
  for (int limit : {1, 1000, 50}) {
    EXPECT_EQ(call_text(update, {{"newLimit", limit}}), "null") << limit;
    // SQLite keeps the statement without its final semicolon.
    std::string created = db::trigger_definition(limit);
    // trigger_definition ends in "END;", so dropping one character gives the stored form.
    created.pop_back();
    EXPECT_EQ(trigger_sql(), created);
    // The store answers at once, the file follows after the debounce.
    EXPECT_EQ(call_text("get_trigger_limit_from_store"), std::to_string(limit));
  }
  // Only the final value is checked, because a debounced save may never write the intermediate
  // ones.
  EXPECT_EQ(wait_for_file(settings_file(), limit_file(50)), limit_file(50));
}

TEST_F(CommandTest, TheNewTriggerTextIsSixLinesJoinedByLineFeeds) {
  // limit_in_trigger_sql and FailedLimitChange::limit_in_trigger both parse this text back. The
  // eight-space indent and the trailing spaces after WHERE and ")" are part of what must match.
  EXPECT_EQ(db::trigger_definition(42),
            "CREATE TRIGGER cleanup_old_clipboard AFTER INSERT ON clipboard\n"
            "        BEGIN\n"
            "          DELETE FROM clipboard WHERE \n"
            "            created_at = (SELECT MIN(created_at) FROM clipboard) \n"
            "            AND (SELECT COUNT(*) FROM clipboard) > 42;\n"
            "        END;");
}

TEST(LimitInTriggerSql, ReadsTheLimitFromEitherOfTheProgramsTriggerTexts) {
  struct Case {
    const char* name;
    std::string sql;
    std::optional<std::int32_t> limit;
  };
  // SQLite keeps a trigger's text as written, without the final semicolon.
  auto kept = [](std::string sql) {
    while (!sql.empty() && (sql.back() == ';' || sql.back() == ' ')) sql.pop_back();
    // For example, "...> 42;\n        END;" becomes "...> 42;\n        END". Trailing semicolons
    // and spaces are stripped, but not line feeds.
    return sql;
  };
  // The first case cuts the migration's text at CREATE TRIGGER, and its limit is 100. The parser
  // accepts only a single "COUNT(*) FROM clipboard) >" followed by a plain integer from 1 to 1000.
  // Zero, 1001, over 32 bits, an expression, ">=", two counts, no count and an empty string all
  // give nullopt.
  const std::vector<Case> cases = {
      {"the migration's, CR LF", kept(std::string(db::migration_files()[0].sql).substr(
                                     std::string(db::migration_files()[0].sql).find("CREATE TRIGGER"))), 100},
      {"re-created, LF", kept(db::trigger_definition(42)), 42},
      {"lowest", kept(db::trigger_definition(1)), 1},
      {"highest", kept(db::trigger_definition(1000)), 1000},
      {"on one line, lower case",
       "create trigger cleanup_old_clipboard after insert on clipboard begin delete from clipboard where "
       "created_at = (select min(created_at) from clipboard) and (select count(*) from clipboard) > 7; end",
       7},
      {"tabs and line ends around the number", "AND (SELECT COUNT(*)\tFROM clipboard)\n>\t12\n;\nEND", 12},
      {"zero", kept(db::trigger_definition(0)), std::nullopt},
      {"beyond the range", kept(db::trigger_definition(1001)), std::nullopt},
      {"beyond 32 bits", "(SELECT COUNT(*) FROM clipboard) > 99999999999; END", std::nullopt},
      {"no number", "(SELECT COUNT(*) FROM clipboard) > ; END", std::nullopt},
      {"an expression", "(SELECT COUNT(*) FROM clipboard) > 10 + 5; END", std::nullopt},
      {"another comparison", "(SELECT COUNT(*) FROM clipboard) >= 10; END", std::nullopt},
      {"two counts", "(SELECT COUNT(*) FROM clipboard) > 10; (SELECT COUNT(*) FROM clipboard) > 20; END", std::nullopt},
      {"no count", "CREATE TRIGGER t AFTER INSERT ON clipboard BEGIN SELECT 1; END", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(db::limit_in_trigger_sql(c.sql), c.limit) << c.name;
}

TEST_F(CommandTest, TheNewLimitIsEnforcedByTheNextInsert) {
  // The five rows are dated 2024-01-01 through 2024-01-05, so "old 0" is the single oldest.
  for (int i = 0; i < 5; ++i) history().insert("old " + std::to_string(i), "2024-01-0" + std::to_string(i + 1) + " 00:00:00");
  ASSERT_EQ(call_text("update_trigger_limit", {{"newLimit", 3}}), "null");
  EXPECT_EQ(history().count(), 5);  // lowering the limit removes nothing by itself
  // This sixth row makes the count 6, which is more than 3. The trigger then deletes only the rows
  // whose created_at equals the minimum, which here is "old 0" alone.
  history().insert("new", "2024-02-01 00:00:00");
  EXPECT_EQ(history().count(), 5);  // one oldest group per insert
  EXPECT_EQ(history().scalar("SELECT COUNT(*) FROM clipboard WHERE content = 'old 0'"), 0);
}

// Every connection of the pool refuses to commit while this lives: SQLite's commit hook turns
// each COMMIT into a rollback.
class CommitsRefused {
 public:
  // The hook is set on every pooled connection for this object's lifetime. The destructor clears
  // it again by passing nullptr.
  explicit CommitsRefused(db::Pool& pool) : pool_(pool) { hook_all(&refuse); }
  ~CommitsRefused() { hook_all(nullptr); }

 private:
  // A nonzero return from an SQLite commit hook turns the COMMIT into a rollback.
  static int refuse(void*) { return 1; }
  void hook_all(int (*hook)(void*)) {
    std::vector<db::PooledConnection> held;  // all at once, so each connection is met
    // Holding each acquired connection until the loop ends stops the pool from returning the same
    // one twice. This expects the pool to be idle, with max_connections free. All connections go
    // back to the pool when held is destroyed.
    for (std::size_t i = 0; i < pool_.options().max_connections; ++i) {
      auto connection = pool_.acquire();
      ASSERT_TRUE(connection) << connection.error().text();
      // A commit hook belongs to its connection, so it stays in place after the connection returns
      // to the pool.
      sqlite3_commit_hook((*connection)->handle(), hook, nullptr);
      held.push_back(std::move(*connection));
    }
  }
  // The pool must outlive this object, because the destructor uses it again to clear the hooks.
  db::Pool& pool_;
};

class FailedLimitChange : public CommandTest {
 protected:
  // The store of the settings file, as the commands open it.
  std::shared_ptr<shell::SettingsStore> store() {
    // This opens the store for the fixture's settings file. If that fails, it records a test
    // failure and returns nullptr.
    auto opened = shell::open_settings_store(settings_file());
    EXPECT_TRUE(opened);
    return opened ? *opened : nullptr;
  }
  // Whether a save that began after `saves` has written `expected` to the file.
  bool saved_after(std::uint64_t saves, const std::string& expected) {
    // Comparing saves_written against a snapshot means a file that already held `expected` before
    // the failure does not count. A fresh save has to rewrite it.
    return eventually([&] { return store()->saves_written() > saves && read_file(settings_file()) == expected; }, 5s);
  }
  std::string limit_in_trigger() {
    const std::string sql = trigger_sql();
    const std::size_t at = sql.rfind("> ");
    // This returns the text between the last "> " and the next ';', so "...> 5;\n        END"
    // gives "5". With no "> " it returns the whole SQL, so the mismatch message shows it.
    return at == std::string::npos ? sql : sql.substr(at + 2, sql.find(';', at) - at - 2);
  }
};

TEST_F(FailedLimitChange, AFailedCreateLeavesTheOldTriggerAndPutsTheStoredValueBack) {
  ASSERT_EQ(call_text("update_trigger_limit", {{"newLimit", 5}}), "null");
  // Waiting for the file first keeps this save out of the snapshot taken on the next line.
  ASSERT_EQ(wait_for_file(settings_file(), limit_file(5)), limit_file(5));
  const std::uint64_t saves = store()->saves_written();

  // With the table renamed the DROP succeeds (the trigger went with the table) and the CREATE
  // on `clipboard` fails; the rollback brings the old trigger back.
  exec("ALTER TABLE clipboard RENAME TO clipboard_moved");
  EXPECT_EQ(call_text("update_trigger_limit", {{"newLimit", 7}}),
            "error: error returned from database: (code: 1) no such table: main.clipboard");
  // The restored trigger's text is read while the table is still renamed. The rename that follows
  // puts the table back for the checks and calls after it.
  const std::string restored = history().text("SELECT sql FROM sqlite_schema WHERE name = 'cleanup_old_clipboard'");
  exec("ALTER TABLE clipboard_moved RENAME TO clipboard");
  EXPECT_NE(restored.find("> 5;"), std::string::npos) << restored;
  EXPECT_EQ(call_text("get_trigger_limit_from_store"), "5");
  // The failed change put 5 back into the store, which must trigger a new save of the same
  // content.
  EXPECT_TRUE(saved_after(saves, limit_file(5))) << read_file(settings_file());
}

TEST_F(FailedLimitChange, AFailedCommitLeavesTheOldTriggerAndPutsTheStoredValueBack) {
  ASSERT_EQ(call_text("update_trigger_limit", {{"newLimit", 5}}), "null");
  ASSERT_EQ(wait_for_file(settings_file(), limit_file(5)), limit_file(5));
  const std::uint64_t saves = store()->saves_written();
  {
    // Refusing commits lets the DROP and CREATE run, then makes the COMMIT roll back. The scope
    // closes before the checks so that later commands can commit again.
    CommitsRefused refused(history().pool());
    EXPECT_EQ(call_text("update_trigger_limit", {{"newLimit", 7}}),
              "error: error returned from database: (code: 531) constraint failed");
  }
  EXPECT_EQ(limit_in_trigger(), "5");
  EXPECT_EQ(call_text("get_trigger_limit_from_store"), "5");
  EXPECT_TRUE(saved_after(saves, limit_file(5))) << read_file(settings_file());
}

TEST_F(FailedLimitChange, WithoutAnEarlierValueTheEntryIsRemovedAgain) {
  {
    CommitsRefused refused(history().pool());
    EXPECT_NE(call_text("update_trigger_limit", {{"newLimit", 7}}), "null");
  }
  // The value 100 is the migration's trigger, still in place because no change has ever been
  // committed.
  EXPECT_EQ(limit_in_trigger(), "100");
  EXPECT_EQ(call_text("get_trigger_limit_from_store"), kNotInStore);
  // With no earlier value, putting the store back removes the entry, so the next save writes an
  // empty object. Any save counts here, since the snapshot is 0.
  EXPECT_TRUE(saved_after(0, "{}")) << read_file(settings_file());
}

TEST_F(CommandTest, WithoutADataFolderTheChangeIsRolledBack) {
  // Unsetting both HOME and XDG_DATA_HOME leaves no way to locate the data folder. ScopedEnv
  // restores them when the test ends.
  ScopedEnv no_home("HOME", nullptr);
  ScopedEnv no_data("XDG_DATA_HOME", nullptr);
  const std::string before = trigger_sql();
  EXPECT_EQ(call_text("update_trigger_limit", {{"newLimit", 20}}),
            "error: error with configuration: Failed to get app data dir: unknown path");
  // An unchanged trigger shows that the database change was rolled back, even though the failure
  // came from the settings side.
  EXPECT_EQ(trigger_sql(), before);
  EXPECT_EQ(call_text("get_trigger_limit_from_store"),
            "error: error with configuration: Failed to get app data dir: unknown path");
}

TEST_F(CommandTest, GetTriggerLimitFromStoreReadsWhatTheFileHeld) {
  struct Case {
    const char* name;
    std::string file;
    std::string reply;
  };
  const std::string invalid = "error: error with configuration: trigger_limit is not a valid number";
  // Whole numbers are read as i64 and then truncated to i32. 4294967297 = 2^32 + 1 gives 1, and
  // 9223372036854775807 gives -1. Anything that is not an integer within i64, including 100.0, is
  // refused, as is any layout other than an object with a "value" member.
  const std::vector<Case> cases = {
      {"a limit", R"({"trigger_limit": {"value": 250}})", "250"},
      {"other members survive", R"({"theme": "dark", "trigger_limit": {"value": 3, "extra": 1}})", "3"},
      {"low 32 bits of a wider number", R"({"trigger_limit": {"value": 4294967297}})", "1"},
      {"negative", R"({"trigger_limit": {"value": -5}})", "-5"},
      {"largest i64", R"({"trigger_limit": {"value": 9223372036854775807}})", "-1"},
      {"beyond i64", R"({"trigger_limit": {"value": 9223372036854775808}})", invalid},
      {"a fraction", R"({"trigger_limit": {"value": 100.0}})", invalid},
      {"a string", R"({"trigger_limit": {"value": "100"}})", invalid},
      {"no value member", R"({"trigger_limit": {"limit": 100}})", invalid},
      {"not an object", R"({"trigger_limit": 100})", invalid},
      {"no entry", R"({"theme": "dark"})", kNotInStore},
      {"a file that holds an array", R"([{"trigger_limit": {"value": 1}}])", kNotInStore},
      {"not JSON at all", "trigger_limit = 5", kNotInStore},
      {"an empty file", "", kNotInStore},
  };
  for (const Case& c : cases) {
    // A fresh home gives a fresh settings path, so the store is read from this case's file.
    TempHome home;  // a fresh path, so the store is loaded from this file
    write_file(home / "home/.local/share/com.tessel.dev/settings.json", c.file);
    EXPECT_EQ(call_text("get_trigger_limit_from_store"), c.reply) << c.name;
  }
}

// A file that is not an object reads as having no entry, and the next save overwrites it with a
// proper object.
TEST_F(CommandTest, AHandEditedNonObjectFileIsReplacedByTheNextSave) {
  write_file(settings_file(), "[1, 2, 3]");
  EXPECT_EQ(call_text("get_trigger_limit_from_store"), kNotInStore);
  ASSERT_EQ(call_text("update_trigger_limit", {{"newLimit", 9}}), "null");
  EXPECT_EQ(wait_for_file(settings_file(), limit_file(9)), limit_file(9));
}

TEST_F(CommandTest, GetTriggerLimitReadsTheSettingsTable) {
  // The migrations shown here do not create a settings table, so this command fails until the test
  // creates one.
  EXPECT_EQ(call_text("get_trigger_limit"), "error: error returned from database: (code: 1) no such table: settings");

  // Leaving the value column untyped keeps the bound text stored as text, so the command sees
  // exactly these strings.
  exec("CREATE TABLE settings (key TEXT, value)");
  EXPECT_EQ(call_text("get_trigger_limit"),
            "error: no rows returned by a query that expected to return at least one row");
  const std::string invalid = "error: error with configuration: Invalid trigger limit value: ";
  struct Case {
    db::SqlValue value;
    std::string reply;
  };
  // Parsing allows a leading sign and leading zeros, but rejects any whitespace, a fraction and a
  // lone sign. "99999999999x" reports overflow rather than a bad digit, so overflow is caught
  // before the 'x' is reached.
  const std::vector<Case> cases = {
      {std::string("250"), "250"},
      {std::string("+7"), "7"},
      {std::string("-2147483648"), "-2147483648"},
      {std::string("2147483647"), "2147483647"},
      {std::string("0010"), "10"},
      {std::string(""), invalid + "cannot parse integer from empty string"},
      {std::string("-"), invalid + "invalid digit found in string"},
      {std::string("+"), invalid + "invalid digit found in string"},
      {std::string(" 5"), invalid + "invalid digit found in string"},
      {std::string("5 "), invalid + "invalid digit found in string"},
      {std::string("1.5"), invalid + "invalid digit found in string"},
      {std::string("2147483648"), invalid + "number too large to fit in target type"},
      {std::string("99999999999x"), invalid + "number too large to fit in target type"},
      {std::string("-2147483649"), invalid + "number too small to fit in target type"},
  };
  for (const Case& c : cases) {
    // Clearing the table first leaves exactly one trigger_limit row per case.
    exec("DELETE FROM settings");
    exec("INSERT INTO settings (key, value) VALUES ('trigger_limit', ?)", {c.value});
    EXPECT_EQ(call_text("get_trigger_limit"), c.reply) << std::get<std::string>(c.value);
  }
}

}  // namespace
}  // namespace tessel::test
