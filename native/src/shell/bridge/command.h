// One call from the page to the program, and the means to answer it.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "common/result.h"

namespace tessel::shell {

struct CommandCall {
  std::string name;
  nlohmann::json args = nlohmann::json::object();  // the call's argument object
  // Kept for the call's shape; the bridge never sets it (its messages are JSON text).
  bool bytes_payload = false;                      // the call carried a raw byte body instead
  std::string origin;                              // origin of the calling page, e.g. "tessel://localhost"
  std::string window_label;                        // "main"
  std::string webview_label;                       // "main"
};

// A reply value written straight as JSON text, for replies too large to build as a value first.
// The text follows the head of the bridge's answer, so answering never copies it.
class JsonText {
 public:
  static constexpr std::string_view kAnswerHead = R"({"ok":true,"value":)";

  JsonText() : text_(kAnswerHead) {}
  // Where the value's text is appended.
  std::string& out() { return text_; }
  std::string_view value() const { return std::string_view(text_).substr(kAnswerHead.size()); }
  // {"ok":true,"value":TEXT}
  std::string into_answer() && {
    text_ += '}';
    return std::move(text_);
  }

 private:
  std::string text_;
};

// A reply's value: a JSON value, or one already written as text. Objects keep their members in
// the order they were built in.
class ReplyValue {
 public:
  ReplyValue(nlohmann::ordered_json value = nullptr) : value_(std::move(value)) {}
  ReplyValue(JsonText text) : value_(std::move(text)) {}

  const JsonText* text() const { return std::get_if<JsonText>(&value_); }
  JsonText* text() { return std::get_if<JsonText>(&value_); }
  // The value; a written text is read back.
  nlohmann::ordered_json json() const {
    if (const JsonText* written = text()) return nlohmann::ordered_json::parse(written->value());
    return std::get<nlohmann::ordered_json>(value_);
  }

  friend bool operator==(const ReplyValue& a, const ReplyValue& b) { return a.json() == b.json(); }
  friend bool operator==(const ReplyValue& a, const nlohmann::ordered_json& b) { return a.json() == b; }

 private:
  std::variant<nlohmann::ordered_json, JsonText> value_;
};

// A value on success, the error text on failure (the page's promise rejects with it).
using CommandReply = Result<ReplyValue>;

// Answers the call; called exactly once, from any thread.
using Responder = std::function<void(CommandReply)>;

struct Invoke {
  CommandCall call;
  Responder reply;
};

// Returns whether it took the call. A handler that takes it moves `reply` out and answers through
// it, now or later; an untaken call is answered by the shell.
using CommandHandler = std::function<bool(Invoke&)>;

}  // namespace tessel::shell
