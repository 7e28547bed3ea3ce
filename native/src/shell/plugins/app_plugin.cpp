/*
 * Answers the "app" plug-in's four queries with texts fixed at construction, the version formatted
 * once from the package details.
 */
#include "shell/plugins/app_plugin.h"

#include <utility>

#include "shell/app/semantic_version.h"

namespace tessel::shell {

AppPlugin::AppPlugin(const PackageDetails& package, std::string identifier)
    : name_(package.name), version_(semantic_version_text(package.version)), identifier_(std::move(identifier)) {}

bool AppPlugin::handle(std::string_view command, const CommandCall&, Responder& reply) {
  std::string answer;
  if (command == "name") {
    answer = name_;
  } else if (command == "version") {
    answer = version_;
  } else if (command == "identifier") {
    answer = identifier_;
  } else if (command == "shell_version") {
    answer = kShellVersion;
  } else {
    return false;
  }
  // Taking the responder with std::exchange leaves reply null, as the plug-in contract requires;
  // unknown commands return false before this and leave it for the router.
  std::exchange(reply, nullptr)(nlohmann::json(std::move(answer)));
  return true;
}

}  // namespace tessel::shell
