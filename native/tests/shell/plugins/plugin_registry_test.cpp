/*
 * Checks PluginRegistry. add succeeds for a new name and returns an error text for a repeated one.
 * find matches names exactly, with case counting. in_order lists the plugins in the order they
 * were added.
 */
#include "shell/plugins/plugin_registry.h"

#include <gtest/gtest.h>

namespace tessel::shell {
namespace {

// A stub that handles no command, so only its name matters to the registry.
struct NamedPlugin : Plugin {
  explicit NamedPlugin(std::string plugin_name) : plugin_name(std::move(plugin_name)) {}
  std::string_view name() const override { return plugin_name; }
  bool handle(std::string_view, const CommandCall&, Responder&) override { return false; }
  std::string plugin_name;
};

TEST(PluginRegistry, FindsPluginsByExactNameAndRefusesASecondOfTheSameName) {
  PluginRegistry registry;
  auto log = std::make_shared<NamedPlugin>("log");
  ASSERT_TRUE(registry.add(log));
  ASSERT_TRUE(registry.add(std::make_shared<NamedPlugin>("store")));
  // The refused duplicate leaves the first "log" registered, since find still returns that same
  // pointer afterwards.
  auto again = registry.add(std::make_shared<NamedPlugin>("log"));
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "plugin log is already registered");
  EXPECT_EQ(registry.find("log"), log);
  EXPECT_EQ(registry.find("Log"), nullptr);
  EXPECT_EQ(registry.find(""), nullptr);
}

// Setup and exit work follow the order of registration, not of the names.
TEST(PluginRegistry, KeepsRegistrationOrder) {
  PluginRegistry registry;
  for (const char* name : {"store", "autostart", "log"}) ASSERT_TRUE(registry.add(std::make_shared<NamedPlugin>(name)));
  std::vector<std::string> order;
  for (const auto& plugin : registry.in_order()) order.emplace_back(plugin->name());
  EXPECT_EQ(order, (std::vector<std::string>{"store", "autostart", "log"}));
}

}  // namespace
}  // namespace tessel::shell
