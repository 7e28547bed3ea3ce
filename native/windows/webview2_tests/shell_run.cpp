// The shell's WebView2 engine as a program: the compiled-in configuration, the log and store
// plug-ins, and a few commands of its own that show how a call travels and comes back:
//   echo {..}               replies its arguments at once
//   echo_later {..}         replies its arguments from a worker of the shared run time
//   set_setting {key,value} sets an entry of settings.json in the app's data directory
#include <utility>

#include "common/process_end.h"
#include "shell/facilities/app_data_dir.h"
#include "shell/app/application.h"
#include "shell/runtime/async_runtime.h"
#include "config/app_identifier.h"
#include "config/generate_context.h"
#include "shell/plugins/facility_plugins.h"
#include "shell/facilities/settings_store.h"

namespace {

using tessel::shell::CommandReply;
using tessel::shell::Invoke;

bool handle(Invoke& invoke) {
  const std::string& name = invoke.call.name;
  if (name == "echo") {
    invoke.reply(tessel::shell::ReplyValue(invoke.call.args));
    return true;
  }
  if (name == "echo_later") {
    tessel::shell::global_async_runtime().spawn(
        [reply = std::move(invoke.reply), args = invoke.call.args] { reply(tessel::shell::ReplyValue(args)); });
    return true;
  }
  if (name == "set_setting") {
    auto dir = tessel::shell::app_data_dir(tessel::config::kAppIdentifier);
    if (!dir) {
      invoke.reply(tessel::fail(dir.error()));
      return true;
    }
    auto store = tessel::shell::open_settings_store(*dir / tessel::shell::kSettingsFileName);
    if (!store) {
      invoke.reply(tessel::fail(store.error()));
      return true;
    }
    (*store)->set(invoke.call.args.value("key", ""), invoke.call.args.value("value", nlohmann::json()));
    invoke.reply(tessel::shell::ReplyValue(nullptr));
    return true;
  }
  return false;
}

}  // namespace

int main() {
  tessel::shell::Builder builder;
  builder.plugin(std::make_shared<tessel::shell::LogPlugin>())
      .plugin(std::make_shared<tessel::shell::StorePlugin>())
      .invoke_handler(handle);
  auto app = builder.build(tessel::config::generate_context());
  if (!app) tessel::exit_with_error_line(3, "error while running the shell: " + app.error());
  (*app)->run([](tessel::shell::Application&, tessel::shell::RunEvent) {});
}
