// An X client of our own that owns the CLIPBOARD selection and serves it the way a test asks:
// a text (whole or in INCR chunks, or INCR chunks without end), only some other target, or no
// answer at all.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace tessel::test {

struct SelectionOwnerOptions {
  std::vector<std::string> targets = {"UTF8_STRING"};  // what TARGETS lists besides TARGETS
  std::string data;                 // the bytes served for any listed target
  std::size_t incr_chunk = 0;       // > 0: data longer than this goes out by INCR in chunks this big
  std::size_t incr_stall_after = SIZE_MAX;  // INCR chunks sent before the owner falls silent
  bool incr_endless = false;        // INCR chunks of the data over and over, never the empty end mark
  std::chrono::milliseconds incr_chunk_gap{0};  // each INCR chunk goes out this late
  // As GTK programs do: a transfer the requestor gave up stays under way, resumes on the
  // requestor's next request (the first transfer stalls after incr_stall_after chunks until
  // then), and a deleted property moves on the oldest transfer to that window and property.
  bool keeps_abandoned_transfers = false;
  std::size_t incr_size_hint = 0;   // > 0: the INCR property's lower bound, in place of the data's size
  bool answers_targets = true;      // false: TARGETS is refused, as old owners do
  bool answers = true;              // false: takes the selection and never answers a request
  std::chrono::milliseconds first_answer_delay{0};  // the first request is answered this late
};

class SelectionOwner {
 public:
  // Takes the selection on display (":N") and serves it on a thread of its own until destroyed.
  SelectionOwner(const std::string& display, SelectionOwnerOptions options);
  ~SelectionOwner();  // gives the selection up
  SelectionOwner(const SelectionOwner&) = delete;
  SelectionOwner& operator=(const SelectionOwner&) = delete;

  // Requests seen so far, by target name, in arrival order.
  std::vector<std::string> requests() const;
  // Bytes of INCR chunks sent so far, to every requestor.
  std::size_t incr_bytes_sent() const { return incr_bytes_sent_; }

 private:
  struct State;
  void serve();

  State* state_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> incr_bytes_sent_{0};
  std::thread thread_;
};

}  // namespace tessel::test
