// The command dispatcher with any name and any JSON arguments, against a real history database
// and settings file: it takes exactly the nine commands, answers each call exactly once, and an
// error is a text.
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "db/db_pool.h"
#include "db/migrator.h"
#include "fuzz_check.h"
#include "main/invoke_handler.h"

using namespace tessel;

namespace {

const std::set<std::string, std::less<>> kCommands = {
    "get_app_data_dir",        "get_current_clipboard", "get_clipboard_history",
    "add_clipboard_item",      "delete_clipboard_item", "clear_clipboard_history",
    "get_trigger_limit",       "get_trigger_limit_from_store", "update_trigger_limit"};

// A home folder of its own and a migrated database published as the program's pool.
void prepare() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessel-fuzz-commands-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  const std::filesystem::path home = pattern;
  setenv("HOME", home.c_str(), 1);
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) unsetenv(name);
  unsetenv("DISPLAY");  // the clipboard read fails as it does without a desktop
  std::filesystem::create_directories(home / "db");
  auto pool = db::Pool::connect({.filename = home / "db/tessel.db"});
  FUZZ_CHECK(pool.ok(), "the database opens");
  FUZZ_CHECK(db::run_migrations(**pool).ok(), "the database migrates");
  FUZZ_CHECK(db::db_pool.set(std::move(*pool)), "the pool is published");
}

}  // namespace

// Input: the command name, a NUL byte, then the arguments' JSON text (an object, or anything).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool prepared = (prepare(), true);
  (void)prepared;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find('\0');
  const std::string name(input.substr(0, split));
  nlohmann::json args = nlohmann::json::object();
  if (split != std::string_view::npos) {
    args = nlohmann::json::parse(input.substr(split + 1), nullptr, /*allow_exceptions=*/false);
    if (args.is_discarded()) return -1;  // not a JSON text: not worth keeping
  }

  auto answers = std::make_shared<std::atomic<int>>(0);
  auto answered = std::make_shared<std::promise<shell::CommandReply>>();
  auto reply = answered->get_future();
  shell::Invoke invoke{shell::CommandCall{name, args, false, "tessel://localhost", "main", "main"},
                       [answers, answered](shell::CommandReply r) {
                         if (answers->fetch_add(1) == 0) answered->set_value(std::move(r));
                       }};
  const bool taken = invoke_handler(invoke);
  FUZZ_CHECK(taken == kCommands.contains(name), "exactly the nine commands are taken");
  if (!taken) {
    FUZZ_CHECK(static_cast<bool>(invoke.reply), "an untaken call keeps its responder for the shell");
    return 0;
  }
  FUZZ_CHECK(reply.wait_for(std::chrono::seconds(30)) == std::future_status::ready, "a taken call is answered");
  const shell::CommandReply result = reply.get();
  if (!result) FUZZ_CHECK(!result.error().empty(), "an error says what went wrong");
  FUZZ_CHECK(answers->load() == 1, "a call is answered once");
  return 0;
}
