// The real shell, with the program's configuration, under a private X server: runs one script in
// the main window's page once it has loaded and hands back what the script returned.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace tessel::test {

struct AppPageRun {
  std::optional<int> exit_code;  // 0 once the window closed after the script
  nlohmann::json result;         // the script's returned JSON text, parsed; null when there is none
  std::string output;            // the child's standard output and error
};

// `script` is the body of an async function whose returned value is a JSON text. `env` is added
// to the child's environment (HOME and the XDG folders point into a folder of its own).
AppPageRun run_in_app_page(const std::string& script, const std::map<std::string, std::string>& env = {});

}  // namespace tessel::test
