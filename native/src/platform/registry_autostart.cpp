/*
 * Keeps the start-at-login rules apart from the real registry: every function here talks only to
 * the Registry and RegistryKey interfaces, so any implementation of them can drive these rules.
 * Enabling writes the Run value first, then the StartupApproved value. Checking reads them in that
 * same order, and disabling touches only Run.
 */
#include "platform/registry_autostart.h"

#include <algorithm>

namespace tessel::platform {

std::string run_command_line(const AutostartLauncher& launcher) {
  const auto program = launcher.program.u8string();
  // u8string gives UTF-8 whatever the narrow code page. Arguments are appended as they stand,
  // unquoted, so program C:\A B\t.exe with args {"--hidden"} gives "C:\A B\t.exe" --hidden.
  std::string line = "\"" + std::string(program.begin(), program.end()) + "\"";
  for (const std::string& arg : launcher.args) line += " " + arg;
  return line;
}

bool startup_approved_counts_as_enabled(std::span<const std::uint8_t> data) {
  // Data shorter than 8 bytes counts as enabled without a look. kStartupApprovedEnabled (12 bytes,
  // last 8 zero) passes, while any non-zero byte among the last 8 reads as disabled.
  if (data.size() < 8) return true;
  auto tail = data.last(8);
  return std::all_of(tail.begin(), tail.end(), [](std::uint8_t byte) { return byte == 0; });
}

Status<> registry_enable_autostart(Registry& registry, const AutostartLauncher& launcher) {
  auto run = registry.open_current_user_key(kRunKey, RegistryAccess::SetValue);
  // Unlike StartupApproved below, a Run key that cannot be opened is an error.
  if (!run) return fail(std::move(run).error());
  if (auto set = (*run)->set_string(launcher.app_name, run_command_line(launcher)); !set) return set;

  // Older systems have no StartupApproved key; the Run value alone is enough there.
  auto approved = registry.open_current_user_key(kStartupApprovedRunKey, RegistryAccess::SetValue);
  if (!approved) return ok_unit;
  // Only a failure to write the value itself is reported here.
  return (*approved)->set_binary(launcher.app_name, kStartupApprovedEnabled);
}

Status<> registry_disable_autostart(Registry& registry, const AutostartLauncher& launcher) {
  auto run = registry.open_current_user_key(kRunKey, RegistryAccess::SetValue);
  if (!run) return fail(std::move(run).error());
  // The StartupApproved value is left in place; with Run gone, registry_autostart_enabled returns
  // false before looking at it.
  return (*run)->delete_value(launcher.app_name);
}

Result<bool> registry_autostart_enabled(Registry& registry, const AutostartLauncher& launcher) {
  auto run = registry.open_current_user_key(kRunKey, RegistryAccess::QueryValue);
  if (!run) return fail(std::move(run).error());
  auto command = (*run)->query(launcher.app_name);
  if (!command) return fail(std::move(command).error());
  // With no Run value, autostart is off whatever StartupApproved holds.
  if (!command->has_value()) return false;

  auto approved = registry.open_current_user_key(kStartupApprovedRunKey, RegistryAccess::QueryValue);
  if (!approved) return true;  // no key: nothing switched it off
  auto flag = (*approved)->query(launcher.app_name);
  if (!flag) return fail(std::move(flag).error());
  // A missing flag counts as enabled; a present one is judged by its bytes alone, whatever its
  // type.
  return !flag->has_value() || startup_approved_counts_as_enabled((*flag)->data);
}

}  // namespace tessel::platform
