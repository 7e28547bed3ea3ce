// Catches the one reply a command call gets, for handlers that answer before they return.
#pragma once

#include <memory>
#include <optional>

#include "shell/bridge/command.h"

namespace tessel::test {

class ReplyCapture {
 public:
  shell::Responder responder() {
    return [slot = slot_](shell::CommandReply reply) {
      ++slot->count;
      slot->reply.emplace(std::move(reply));
    };
  }
  bool answered() const { return slot_->reply.has_value(); }
  int count() const { return slot_->count; }
  const shell::CommandReply& reply() const { return *slot_->reply; }

 private:
  struct Slot {
    std::optional<shell::CommandReply> reply;
    int count = 0;
  };
  std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

}  // namespace tessel::test
