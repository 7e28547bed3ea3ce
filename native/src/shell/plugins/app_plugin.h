// The "app" plug-in: what the application and this shell say about themselves.
#pragma once

#include <string>

#include "shell/app_context.h"
#include "shell/plugin.h"

namespace tessel::shell {

// The version of this web-view shell, answered by "shell_version".
inline constexpr std::string_view kShellVersion = "0.1.0";

// "major.minor.patch", then "-pre" and "+build" when present.
std::string semantic_version_text(const SemanticVersion& version);

// Answers "name", "version", "identifier" and "shell_version" with texts.
class AppPlugin : public Plugin {
 public:
  AppPlugin(const PackageDetails& package, std::string identifier);

  std::string_view name() const override { return "app"; }
  bool handle(std::string_view command, const CommandCall& call, Responder& reply) override;

 private:
  std::string name_;
  std::string version_;
  std::string identifier_;
};

}  // namespace tessel::shell
