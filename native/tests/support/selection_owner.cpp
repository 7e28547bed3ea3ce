/*
 * Owns CLIPBOARD on its own X connection and answers requests on a thread that the constructor
 * starts last. serve drains the connection and passes each SelectionRequest to State::on_request,
 * which records the target name and then answers whole, refuses, or starts an INCR transfer. The
 * requestor's property deletions then reach State::on_property_deleted, which writes each next
 * chunk. transfers and the once-flags are touched only on the serving thread; the test thread
 * reads requests under requests_mutex and the byte count through an atomic.
 */
#include "selection_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <map>
#include <stdexcept>

namespace tessel::test {
namespace {

// Displays of live owners; on_x_error reads this list while constructors and destructors change
// it, hence the lock.
std::mutex g_owner_displays_mutex;
std::vector<Display*> g_owner_displays;

// A requestor may destroy its window before we answer; that is its right, so errors on an
// owner's own connection are ignored. Errors anywhere else are faults of the code under test.
int on_x_error(Display* display, XErrorEvent* error) {
  {
    std::lock_guard lock(g_owner_displays_mutex);
    if (std::find(g_owner_displays.begin(), g_owner_displays.end(), display) != g_owner_displays.end()) return 0;
  }
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "unexpected X error: %s (request %d)\n", text, error->request_code);
  // Aborting stops the whole test binary at once, so an X error caused by the code under test
  // cannot pass unnoticed.
  std::abort();
}

}  // namespace

struct SelectionOwner::State {
  SelectionOwnerOptions options;
  // Points at the owner's atomic incr_bytes_sent_, so the test thread can read the count while the
  // serving thread adds to it.
  std::atomic<std::size_t>* incr_bytes_sent = nullptr;
  Display* display = nullptr;
  Window window = None;
  Atom clipboard = None, targets = None, incr = None;
  std::vector<Atom> offered;

  // INCR transfers under way, by requestor window.
  struct Transfer {
    Atom property;
    Atom type;
    std::size_t offset;
    std::size_t chunks_sent;
    bool finished;
    bool resumed = false;
  };
  // A multimap keeps entries with equal keys in insertion order, so find_if over equal_range in
  // on_property_deleted picks the oldest transfer to that window with that property.
  std::multimap<Window, Transfer> transfers;  // oldest first for each window
  bool stalled_once = false;
  bool delayed_once = false;

  mutable std::mutex requests_mutex;
  std::vector<std::string> requests;

  void answer(const XSelectionRequestEvent& request, Atom property) {
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.display = display;
    notify.xselection.requestor = request.requestor;
    notify.xselection.selection = request.selection;
    notify.xselection.target = request.target;
    // A property of None tells the requestor its request was refused; otherwise this names the
    // property that holds the answer.
    notify.xselection.property = property;
    notify.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &notify);
  }

  void on_request(const XSelectionRequestEvent& request) {
    {
      char* name = XGetAtomName(display, request.target);
      std::lock_guard lock(requests_mutex);
      // Recorded before any option is checked, so even an owner that never answers lists what it
      // was asked for.
      requests.emplace_back(name ? name : "");
      if (name) XFree(name);
    }
    if (!options.answers) return;
    if (!delayed_once && options.first_answer_delay.count() > 0) {
      delayed_once = true;
      // Sleeps on the serving thread, so every other event waits as well; only the first request
      // that arrives is delayed.
      std::this_thread::sleep_for(options.first_answer_delay);
    }
    // A requestor that names no property gets the answer in a property named after the target.
    const Atom property = request.property != None ? request.property : request.target;
    if (request.target == targets) {
      if (!options.answers_targets) return answer(request, None);
      // TARGETS itself leads the list; format 32 data is passed to Xlib as longs, which Atom is,
      // so the vector goes in as is.
      std::vector<Atom> list = {targets};
      list.insert(list.end(), offered.begin(), offered.end());
      XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
      return answer(request, property);
    }
    if (std::find(offered.begin(), offered.end(), request.target) == offered.end()) return answer(request, None);
    const std::string& data = options.data;
    // For example, 10 bytes with incr_chunk 4 get the INCR marker here; then, as the requestor
    // deletes each piece, chunks of 4, 4 and 2 follow, and then the empty end mark.
    if (options.incr_chunk > 0 && data.size() > options.incr_chunk) {
      // Without this the owner would never hear that the requestor deleted the property, and no
      // chunk would follow.
      XSelectInput(display, request.requestor, PropertyChangeMask);
      // A long, because Xlib reads format 32 property data as longs.
      const long size = static_cast<long>(options.incr_size_hint > 0 ? options.incr_size_hint : data.size());
      XChangeProperty(display, request.requestor, property, incr, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&size), 1);
      // A new request from the same window either marks that window's older transfers resumed, so
      // they pass the stall below, or drops them.
      if (options.keeps_abandoned_transfers) {
        auto [from, to] = transfers.equal_range(request.requestor);
        for (auto it = from; it != to; ++it) it->second.resumed = true;
      } else {
        transfers.erase(request.requestor);
      }
      transfers.emplace(request.requestor, Transfer{property, request.target, 0, 0, false});
      return answer(request, property);
    }
    XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    answer(request, property);
  }

  // The requestor deleted the last piece: send the next one, then the empty end mark.
  void on_property_deleted(const XPropertyEvent& event) {
    auto [from, to] = transfers.equal_range(event.window);
    auto found = std::find_if(from, to, [&](const auto& entry) { return entry.second.property == event.atom; });
    if (found == to) return;
    Transfer* transfer = &found->second;
    // The requestor deleted the empty end mark, so the transfer is done.
    if (transfer->finished) {
      XSelectInput(display, event.window, NoEventMask);
      transfers.erase(found);
      return;
    }
    // Without keeps_abandoned_transfers, the transfer writes nothing on this deletion, so no later
    // deletion comes and it stays silent. With it, only the first transfer to reach the count
    // waits here, until a new request marks it resumed.
    if (transfer->chunks_sent == options.incr_stall_after && !transfer->resumed) {
      if (!options.keeps_abandoned_transfers) return;
      if (!stalled_once) {
        stalled_once = true;
        return;
      }
    }
    ++transfer->chunks_sent;
    if (options.incr_chunk_gap.count() > 0) std::this_thread::sleep_for(options.incr_chunk_gap);
    const std::string& data = options.data;
    // Wrapping the offset keeps every chunk non-empty, so finished is never set and no end mark is
    // sent.
    if (options.incr_endless && transfer->offset == data.size()) transfer->offset = 0;
    const std::size_t size = std::min(options.incr_chunk, data.size() - transfer->offset);
    *incr_bytes_sent += size;
    XChangeProperty(display, event.window, transfer->property, transfer->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data() + transfer->offset), static_cast<int>(size));
    transfer->offset += size;
    // The empty write is the end mark; the deletion that follows it ends the transfer above.
    if (size == 0) transfer->finished = true;
  }
};

SelectionOwner::SelectionOwner(const std::string& display_name, SelectionOwnerOptions options)
    : state_(new State{}) {
  state_->options = std::move(options);
  state_->incr_bytes_sent = &incr_bytes_sent_;
  state_->display = XOpenDisplay(display_name.c_str());
  if (!state_->display) {
    delete state_;
    throw std::runtime_error("cannot open X display " + display_name);
  }
  {
    std::lock_guard lock(g_owner_displays_mutex);
    g_owner_displays.push_back(state_->display);
  }
  // The handler is process-wide, which is why the display is registered before the handler is set.
  XSetErrorHandler(on_x_error);
  Display* display = state_->display;
  state_->clipboard = XInternAtom(display, "CLIPBOARD", False);
  state_->targets = XInternAtom(display, "TARGETS", False);
  state_->incr = XInternAtom(display, "INCR", False);
  for (const std::string& target : state_->options.targets) {
    state_->offered.push_back(XInternAtom(display, target.c_str(), False));
  }
  state_->window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, state_->clipboard, state_->window, CurrentTime);
  // Ownership is confirmed by asking the server, since XSetSelectionOwner itself reports no
  // failure.
  if (XGetSelectionOwner(display, state_->clipboard) != state_->window) {
    throw std::runtime_error("could not take the CLIPBOARD selection");
  }
  // Makes the ownership take effect at the server before the constructor returns, so whatever the
  // test does next meets this owner.
  XSync(display, False);
  // Started only once State is complete, since the thread reads all of it.
  thread_ = std::thread([this] { serve(); });
}

SelectionOwner::~SelectionOwner() {
  stop_ = true;
  // Joined first, so the serving thread no longer uses the display while it is given up and
  // closed.
  thread_.join();
  XSetSelectionOwner(state_->display, state_->clipboard, None, CurrentTime);
  // Sends the release to the server before the connection closes.
  XSync(state_->display, False);
  XCloseDisplay(state_->display);
  {
    std::lock_guard lock(g_owner_displays_mutex);
    // Removed only after closing, so errors that arrive while closing are still ignored.
    std::erase(g_owner_displays, state_->display);
  }
  delete state_;
}

std::vector<std::string> SelectionOwner::requests() const {
  std::lock_guard lock(state_->requests_mutex);
  return state_->requests;
}

void SelectionOwner::serve() {
  Display* display = state_->display;
  const int fd = ConnectionNumber(display);
  while (!stop_) {
    // Handles every queued event before waiting again.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == SelectionRequest) {
        state_->on_request(event.xselectionrequest);
      } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
        state_->on_property_deleted(event.xproperty);
      }
    }
    // Pushes out the properties and notifies written while handling the events.
    XFlush(display);
    pollfd ready{fd, POLLIN, 0};
    // Waits at most 10 ms for input, so the loop sees stop_ within about that long after the
    // destructor sets it.
    poll(&ready, 1, 10);
  }
}

}  // namespace tessel::test
