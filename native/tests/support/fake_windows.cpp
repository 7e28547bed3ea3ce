/*
 * Builds fake window directories and answers lookups from `by_label`. `one_main_window` gives one
 * visible window under the label "main".
 */
#include "fake_windows.h"

namespace tessel::test {

FakeWindows FakeWindows::one_main_window() {
  auto main = std::make_shared<FakeWindow>();
  main->window_state.title = "tessel";
  main->window_state.inner_size = {800, 600};
  main->window_state.outer_size = {800, 600};
  main->window_state.visible = true;
  FakeWindows windows;
  windows.by_label = {{"main", main}};
  return windows;
}

std::shared_ptr<shell::WindowQuery> FakeWindows::find_window(std::string_view label) const {
  // `std::less<>` lets `find` take the `string_view` directly. An unknown label gives null.
  auto it = by_label.find(label);
  return it == by_label.end() ? nullptr : it->second;
}

std::vector<std::string> FakeWindows::window_labels() const {
  std::vector<std::string> labels;
  // Labels come out in the map's sorted order.
  for (const auto& [label, window] : by_label) labels.push_back(label);
  return labels;
}

}  // namespace tessel::test
