// The real shell under a private X server: runs scripts in the main window's page once it has
// loaded and hands back what they returned.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "shell/app/application.h"
#include "temp_dir.h"

namespace tessel::test {

// One script called in the main window's web view.
struct PageScript {
  std::string key;         // its result's name in AppPageRun::result
  std::string body;        // the body of an async function whose returned value is a JSON text
  std::string world = {};  // the script world it runs in; empty for the page's own
  std::string html = {};   // when not empty, loaded at `base` in place of the page before the script runs
  std::string base = {};
};

// What the child process runs: the application it builds (the shell with the program's
// configuration when empty), then the scripts in turn, made after the build so that they may
// name what it set up. The last one done, the window closes.
struct AppPageProgram {
  std::function<Result<std::unique_ptr<shell::Application>>()> build;
  std::function<std::vector<PageScript>()> scripts;
  std::function<void(shell::RunEvent)> on_event;  // told of each run event too
};

struct AppPageRun {
  std::optional<int> exit_code;  // 0 once the window closed after the scripts
  nlohmann::json result;         // each script's returned JSON text parsed, by key (a text when it failed)
  std::string output;            // the child's standard output and error
};

// `env` is added to the child's environment, which points HOME and the XDG folders into `dir`.
AppPageRun run_in_app_page(const AppPageProgram& program, const TempDir& dir,
                           const std::map<std::string, std::string>& env = {});

// One script in the page of the shell with the program's configuration; `result` is what it
// returned.
AppPageRun run_in_app_page(const std::string& script, const std::map<std::string, std::string>& env = {});

}  // namespace tessel::test
