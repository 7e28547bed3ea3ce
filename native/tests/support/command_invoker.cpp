#include "command_invoker.h"

#include <chrono>
#include <future>
#include <memory>

#include "main/invoke_handler.h"

namespace tessel::test {

CommandOutcome invoke_command(const std::string& name, nlohmann::json args, bool bytes_payload) {
  struct Answer {
    shell::CommandReply reply;
    std::thread::id thread;
  };
  // Shared with the reply callback, so a reply arriving after the 30-second wait gave up still
  // sets a live promise.
  auto promise = std::make_shared<std::promise<Answer>>();
  auto future = promise->get_future();
  shell::Invoke invoke{shell::CommandCall{name, std::move(args), bytes_payload, "tessel://localhost", "main", "main"},
                       [promise](shell::CommandReply reply) {
                         promise->set_value(Answer{std::move(reply), std::this_thread::get_id()});
                       }};
  CommandOutcome outcome;
  outcome.taken = invoke_handler(invoke);
  if (!outcome.taken) return outcome;
  // A zero wait checks, right after invoke_handler returns, whether the reply had already been
  // sent synchronously.
  outcome.answered_before_return = future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return outcome;
  Answer answer = future.get();
  outcome.reply.emplace(std::move(answer.reply));
  outcome.answered_on = answer.thread;
  return outcome;
}

std::string reply_text(const CommandOutcome& outcome) {
  if (!outcome.taken) return "not taken";
  if (!outcome.reply) return "no reply";
  if (!outcome.reply->ok()) return "error: " + outcome.reply->error();
  // A reply held as JSON text is returned verbatim, keeping its exact spelling; other values are
  // dumped compactly, without escaping non-ASCII, and invalid UTF-8 is replaced instead of
  // throwing.
  if (const shell::JsonText* text = outcome.reply->value().text()) return std::string(text->value());
  return outcome.reply->value().json().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string call_text(const std::string& name, nlohmann::json args, bool bytes_payload) {
  return reply_text(invoke_command(name, std::move(args), bytes_payload));
}

}  // namespace tessel::test
