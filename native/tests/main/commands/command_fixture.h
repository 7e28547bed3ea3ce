// Commands against a real, published history database and a settings file under a fresh
// home folder for every test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_invoker.h"
#include "history_db.h"
#include "temp_home.h"

namespace tessel::test {

class CommandTest : public ::testing::Test {
 protected:
  // One database for the whole program, published in db_pool on first use (the cell is set once).
  static HistoryDb& history();

  // Empties the history and restores the limit trigger.
  void SetUp() override;

  std::filesystem::path app_dir() const { return home_.path() / "home/.local/share/com.tessel.dev"; }
  std::filesystem::path settings_file() const { return app_dir() / "settings.json"; }

  // Runs one statement; a failure fails the test.
  static void exec(const std::string& sql, const std::vector<db::SqlValue>& params = {});

  // The trigger's text as SQLite keeps it.
  static std::string trigger_sql();

  TempHome home_;
};

}  // namespace tessel::test
