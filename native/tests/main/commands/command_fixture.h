// Commands against a real, published history database and a settings file under a fresh
// home folder for every test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <utility>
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
  // Waits for every reply a responder() still owes, so that no call of this test is still
  // running (clearing, writing, reading this test's home) when the next one starts.
  void TearDown() override;

  // A responder to hand to invoke_handler and the future of its reply. The future is also
  // ready, with a broken promise, once the responder is dropped unanswered (an untaken call).
  std::pair<shell::Responder, std::shared_future<shell::CommandReply>> responder();

  std::filesystem::path app_dir() const { return home_.path() / "home/.local/share/com.tessel.dev"; }
  std::filesystem::path settings_file() const { return app_dir() / "settings.json"; }

  // Runs one statement; a failure fails the test.
  static void exec(const std::string& sql, const std::vector<db::SqlValue>& params = {});

  // The trigger's text as SQLite keeps it.
  static std::string trigger_sql();

  TempHome home_;

 private:
  std::vector<std::shared_future<shell::CommandReply>> replies_due_;
};

}  // namespace tessel::test
