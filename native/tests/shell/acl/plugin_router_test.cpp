/*
 * Checks that PluginRouter answers every page call exactly once, by joining three things: the
 * access test built from the permission catalogue and the resolved page capability, the plug-ins
 * held in a PluginRegistry, and an optional handler for the program's own commands. The fixture
 * registers a window plug-in over one fake main window, an app plug-in carrying the package
 * details, and a recording plug-in named "log". It then sends each call through a helper that
 * builds a CommandCall and captures the replies. The tests cover which names are granted and in
 * what order refusals are chosen. They also check how origin and window label are matched, what
 * happens when a manifest claims the program's own commands, and whether a router already built
 * sees plug-ins registered after it.
 */
#include "shell/plugins/plugin_router.h"

#include <gtest/gtest.h>

#include "fake_windows.h"
#include "reply_capture.h"
#include "shell/acl/access_check.h"
#include "shell/plugins/app_plugin.h"
#include "shell/plugins/window_plugin.h"
#include "config/generate_context.h"

namespace tessel::shell {
namespace {

using config::build_permission_catalogue;
using config::resolve_page_capability;

// Stands for a plug-in from elsewhere; records what reaches it.
struct RecordingPlugin : Plugin {
  explicit RecordingPlugin(std::string plugin_name) : plugin_name(std::move(plugin_name)) {}
  std::string_view name() const override { return plugin_name; }
  // Declines every name but "log" and leaves the responder in place, so the router can give the
  // answer itself. For "log" it takes the responder out with std::exchange, so the responder can
  // only be invoked once, and replies null.
  bool handle(std::string_view command, const CommandCall&, Responder& reply) override {
    // Every name that arrives is recorded, whether it is taken or not, so tests can show that a
    // refused call never got this far.
    seen.emplace_back(command);
    if (command != "log") return false;
    std::exchange(reply, nullptr)(nlohmann::json(nullptr));
    return true;
  }
  std::string plugin_name;
  std::vector<std::string> seen;
};

class PluginRouterTest : public ::testing::Test {
 protected:
  PluginRouterTest() {
    // The version {0, 1, 0, "", ""} is what plugin:app|shell_version is later expected to report,
    // as the text "0.1.0".
    PackageDetails package{"tessel", {0, 1, 0, "", ""}, "Simple and secure clipboard manager", "tessel"};
    // The plug-ins are registered in this order: window, app, then the recording log. Each add
    // must report success.
    EXPECT_TRUE(plugins.add(std::make_shared<WindowPlugin>(WindowPlugin::window(windows))));
    EXPECT_TRUE(plugins.add(std::make_shared<AppPlugin>(package, "com.tessel.dev")));
    EXPECT_TRUE(plugins.add(log));
  }

  // The program's own commands: takes one name, like the dispatcher takes its nine.
  CommandHandler own_commands() {
    // Records each name it is offered, then takes only get_clipboard_history and answers it with
    // an empty array. Returning false for any other name leaves the router to produce "Command
    // <name> not found".
    return [this](Invoke& invoke) {
      own_seen.push_back(invoke.call.name);
      if (invoke.call.name != "get_clipboard_history") return false;
      std::exchange(invoke.reply, nullptr)(nlohmann::json::array());
      return true;
    };
  }

  // Builds a call with an empty object as its arguments and the given name, origin and window
  // label. The defaults describe the program's own page in its main window. The capture is
  // returned so callers can count how many replies arrived.
  test::ReplyCapture route(const PluginRouter& router, std::string name, std::string window = "main",
                           std::string origin = std::string(kAppOrigin)) {
    test::ReplyCapture capture;
    CommandCall call{std::move(name), nlohmann::json::object(), false, std::move(origin), std::move(window), "main"};
    router.route({std::move(call), capture.responder()});
    return capture;
  }

  // The capability is resolved from this catalogue. Tests may change either one before, or in one
  // case after, building a router.
  PermissionCatalogue catalogue = build_permission_catalogue();
  PageCapability capability = resolve_page_capability(catalogue);
  test::FakeWindows windows = test::FakeWindows::one_main_window();
  std::shared_ptr<RecordingPlugin> log = std::make_shared<RecordingPlugin>("log");
  PluginRegistry plugins;
  std::vector<std::string> own_seen;
};

TEST_F(PluginRouterTest, AnswersEachPageCallByTheAccessTestAndThePlugins) {
  PluginRouter router(catalogue, capability, plugins, own_commands());
  const std::string app(kAppOrigin);
  struct Row {
    std::string name, window, origin;
    CommandReply expected;
  };
  const Row rows[] = {
      {"plugin:window|title", "main", app, nlohmann::json("tessel")},
      {"plugin:window|is_maximized", "main", app, nlohmann::json(false)},
      {"plugin:window|inner_size", "main", app, nlohmann::ordered_json{{"width", 800}, {"height", 600}}},
      {"plugin:app|shell_version", "main", app, nlohmann::json("0.1.0")},
      {"plugin:window|set_title", "main", app, fail("Command plugin:window|set_title not allowed by ACL")},
      {"plugin:window|close", "main", app, fail("Command plugin:window|close not allowed by ACL")},
      {"plugin:window|start_dragging", "main", app, fail("Command plugin:window|start_dragging not allowed by ACL")},
      {"plugin:log|log", "main", app, fail("Command plugin:log|log not allowed by ACL")},
      {"plugin:app|app_hide", "main", app, fail("Command plugin:app|app_hide not allowed by ACL")},
      // The drag region's double press reaches the plug-in; a fixed window stays as it is.
      {"plugin:window|internal_toggle_maximize", "main", app, nlohmann::json(nullptr)},
      // Granted, but nothing registered under the name.
      {"plugin:store|get", "main", app, fail("plugin store not found")},
      // The access test comes before the search for the plug-in.
      {"plugin:nosuch|title", "main", app, fail("Command plugin:nosuch|title not allowed by ACL")},
      {"plugin:window|title|extra", "main", app, fail("Command plugin:window|title|extra not allowed by ACL")},
      {"plugin:window", "main", app, fail("Command plugin:window not allowed by ACL")},
      {"plugin:window|title", "Main", app, fail("Command plugin:window|title not allowed by ACL")},
      {"plugin:window|title", "main", "https://example.com", fail("Command plugin:window|title not allowed by ACL")},
      {"plugin:window|title", "main", "", fail("Command plugin:window|title not allowed by ACL")},
      {"plugin:", "main", app, fail("Command plugin: not allowed by ACL")},
      // The program's own commands are never tested, whatever the window.
      {"get_clipboard_history", "main", app, nlohmann::json::array()},
      {"get_clipboard_history", "other", app, nlohmann::json::array()},
      {"no_such_command", "main", app, fail("Command no_such_command not found")},
      {"", "main", app, fail("Command  not found")},
      // Only the exact prefix marks a plug-in command.
      {"Plugin:window|title", "main", app, fail("Command Plugin:window|title not found")},
      {"xplugin:store|get", "main", app, fail("Command xplugin:store|get not found")},
      // A page elsewhere never reaches them.
      {"get_clipboard_history", "main", "https://example.com", fail(std::string(kForeignPageRefusal))},
      {"no_such_command", "main", "", fail(std::string(kForeignPageRefusal))},
  };
  // Each row must produce exactly one reply. The ok flags are compared first, so a success is
  // never checked against an error text or the other way round.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name + " from " + row.window + " at " + row.origin);
    auto capture = route(router, row.name, row.window, row.origin);
    ASSERT_EQ(capture.count(), 1);
    ASSERT_EQ(capture.reply().ok(), row.expected.ok());
    if (row.expected.ok()) {
      EXPECT_EQ(capture.reply().value(), row.expected.value());
    } else {
      EXPECT_EQ(capture.reply().error(), row.expected.error());
    }
  }
  // plugin:log|log was refused by the access test, so the recording plug-in saw nothing at all.
  EXPECT_TRUE(log->seen.empty());  // refused calls never reach the plug-in
  // Only names without the exact "plugin:" prefix that came from the app's origin reach the
  // handler. The two foreign-page rows stop before it, which is why "no_such_command" appears only
  // once.
  EXPECT_EQ(own_seen, (std::vector<std::string>{"get_clipboard_history", "get_clipboard_history", "no_such_command", "",
                                                "Plugin:window|title", "xplugin:store|get"}));
}

TEST_F(PluginRouterTest, OwnCommandsAreTestedOnlyWhenAManifestClaimsThem) {
  // An empty manifest under the app's ACL key makes the program's own commands go through the
  // access test. With no grant for the name, the call is refused and the handler is never reached.
  catalogue.manifests.emplace(std::string(kAppAclManifestKey), Manifest{});
  PluginRouter router(catalogue, capability, plugins, own_commands());
  auto capture = route(router, "get_clipboard_history");
  ASSERT_EQ(capture.count(), 1);
  EXPECT_EQ(capture.reply().error(), "Command get_clipboard_history not allowed by ACL");
  EXPECT_TRUE(own_seen.empty());

  // Granting the command to a local context in window "main" after the router was built lets the
  // next call through. The router therefore reads the capability when a call arrives.
  capability.allowed_commands["get_clipboard_history"] = {
      CommandGrant{{CallContext::Kind::local, ""}, {"main"}, {}, std::nullopt}};
  EXPECT_TRUE(route(router, "get_clipboard_history").reply().ok());
}

TEST_F(PluginRouterTest, APluginRegisteredLaterIsFoundByTheNextCall) {
  PluginRouter router(catalogue, capability, plugins, own_commands());
  // "autostart" passes the access test, but nothing is registered under it yet. Once it is added,
  // the plug-in receives only the part after "plugin:autostart|". The recording plug-in declines
  // "enable", so the router answers "Command enable not found".
  EXPECT_EQ(route(router, "plugin:autostart|enable").reply().error(), "plugin autostart not found");
  auto autostart = std::make_shared<RecordingPlugin>("autostart");
  ASSERT_TRUE(plugins.add(autostart));
  EXPECT_EQ(route(router, "plugin:autostart|enable").reply().error(), "Command enable not found");
  EXPECT_EQ(autostart->seen, std::vector<std::string>{"enable"});
}

TEST_F(PluginRouterTest, WithoutAnOwnHandlerEveryOtherNameIsNotFound) {
  // With a null handler, a name that the handler would have taken still ends as "not found".
  PluginRouter router(catalogue, capability, plugins, nullptr);
  EXPECT_EQ(route(router, "get_clipboard_history").reply().error(), "Command get_clipboard_history not found");
}

}  // namespace
}  // namespace tessel::shell
