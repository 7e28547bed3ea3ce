// The program's registered "store" plug-in, called from its own page: every command the page is
// granted passes the access test and is answered as unknown.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app_page_run.h"
#include "main/run_app.h"
#include "temp_dir.h"

namespace tessel::test {
namespace {

TEST(StorePlugin, AnswersNoneOfItsGrantedCommands) {
  // Each name is sent as plugin:store|name with the same path and key arguments.
  const std::vector<std::string> commands = {"load", "get_store", "set",     "get",     "has",    "delete", "clear",
                                             "reset", "keys",      "values", "entries", "length", "reload", "save"};
  TempDir dir;
  AppPageProgram program;
  program.build = app::build_app;
  program.scripts = [&commands] {
    // The command list is embedded in the script as a JSON array literal. Each rejection is caught
    // as a string, so one refused command does not end the loop.
    const std::string script = "const out = {};\n"
                               "for (const name of " + nlohmann::json(commands).dump() + ") {\n"
                               "  try { out[name] = {resolved: await window.__TESSEL_IPC__.invoke("
                               "'plugin:store|' + name, {path: 'settings.json', key: 'trigger_limit'})}; }\n"
                               "  catch (error) { out[name] = {rejected: String(error)}; }\n"
                               "}\n"
                               "return JSON.stringify(out);";
    // The script's result is reported under the key store.
    return std::vector<PageScript>{{.key = "store", .body = script}};
  };
  const AppPageRun run = run_in_app_page(program, dir);
  ASSERT_EQ(run.exit_code, std::optional<int>(0)) << run.output;
  nlohmann::json expected = nlohmann::json::object();
  // Each command must be rejected as not found, meaning it passed the access test but nothing
  // answered it. A resolved value or an access-list refusal would both fail the comparison.
  for (const std::string& name : commands) expected[name] = {{"rejected", "Command " + name + " not found"}};
  EXPECT_EQ(run.result["store"], expected) << run.output;
}

}  // namespace
}  // namespace tessel::test
