// The "app" plug-in: what the application and this shell say about themselves.
#pragma once

#include <string>

#include "common/version.h"
#include "shell/app/app_context.h"
#include "shell/plugins/plugin.h"

namespace tessel::shell {

// The version of this web-view shell, answered by "shell_version": the program's own.
inline constexpr std::string_view kShellVersion = kAppVersion;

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
