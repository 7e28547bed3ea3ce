// An application in its real window, in a child process, whose page answers scripts while the
// test drives the window with real input: the test finds the page's controls by what they say
// and waits for what the page shows, never for points or colours.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "child_process.h"
#include "common/result.h"
#include "shell/app/application.h"

namespace tessel::test {

struct PagePoint {
  int x = 0, y = 0;
};

class LivePage {
 public:
  using Build = std::function<Result<std::unique_ptr<shell::Application>>()>;

  // Builds the application in a forked child with `env` added to its environment, its output in
  // `output`, and runs it; the page takes scripts once its first load has finished.
  LivePage(const Build& build, const std::map<std::string, std::string>& env, const std::filesystem::path& output);
  ~LivePage();
  LivePage(const LivePage&) = delete;
  LivePage& operator=(const LivePage&) = delete;

  // Runs `body`, the body of an async function whose returned value is a JSON text, in the page
  // and gives back that value parsed; nothing when no answer came within `timeout` or the script
  // failed (the reason in last_error()).
  std::optional<nlohmann::json> run(const std::string& body, std::chrono::milliseconds timeout);
  const std::string& last_error() const { return last_error_; }

  // The centre of the first element that `find` (a JavaScript expression giving an element or
  // null) names, once it is shown, enabled and nothing in the page moves any more: a point of
  // the window.
  std::optional<PagePoint> control(const std::string& find, std::chrono::milliseconds timeout);
  // Whether `condition` (a JavaScript expression) came true within `timeout`.
  bool shows(const std::string& condition, std::chrono::milliseconds timeout);

  ChildProcess& process() { return *process_; }

 private:
  int requests_ = -1;  // the test's ends of the two pipes
  int replies_ = -1;
  long next_id_ = 0;
  std::string pending_;  // reply bytes not yet split into lines
  std::string last_error_;
  std::unique_ptr<ChildProcess> process_;
};

// The JavaScript expression of the first element matching the CSS selector `selector` whose
// visible text or accessible name (aria-label) is `name`, trimmed; null when there is none.
std::string element_named(const std::string& selector, const std::string& name);

}  // namespace tessel::test
