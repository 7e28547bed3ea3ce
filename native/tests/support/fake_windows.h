// Windows whose state a test sets, for the "window" and "webview" plug-ins without a display.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "shell/plugins/window_query.h"

namespace tessel::test {

// A window whose answers come straight from fields a test sets, so the test decides what the
// plug-ins see.
struct FakeWindow : shell::WindowQuery {
  shell::WindowState window_state;
  std::optional<shell::Monitor> monitor;
  shell::PhysicalPosition view_position;
  shell::PhysicalSize view_size;
  // Counts `toggle_maximize` calls. Each call also flips `window_state.maximized`, so an even
  // number of calls leaves it as it started.
  int maximize_toggles = 0;
  // Only counts; `toggle_devtools` changes nothing else.
  int devtools_toggles = 0;

  shell::WindowState state() const override { return window_state; }
  std::optional<shell::Monitor> current_monitor() const override { return monitor; }
  shell::PhysicalPosition webview_position() const override { return view_position; }
  shell::PhysicalSize webview_size() const override { return view_size; }
  void toggle_maximize() override {
    ++maximize_toggles;
    window_state.maximized = !window_state.maximized;
  }
  void toggle_devtools() override { ++devtools_toggles; }
};

// A window directory backed by plain fields. `monitors`, `primary_monitor` and `cursor_position`
// return whatever the test stored.
struct FakeWindows : shell::WindowDirectory {
  // The transparent comparator lets `find_window` look up a `string_view` without building a
  // string.
  std::map<std::string, std::shared_ptr<FakeWindow>, std::less<>> by_label;
  std::vector<shell::Monitor> screens;
  std::optional<shell::Monitor> primary;
  shell::PhysicalPosition cursor;

  // One window "main" titled "tessel", 800 x 600 and fixed.
  static FakeWindows one_main_window();

  std::shared_ptr<shell::WindowQuery> find_window(std::string_view label) const override;
  std::vector<std::string> window_labels() const override;
  std::vector<shell::Monitor> monitors() const override { return screens; }
  std::optional<shell::Monitor> primary_monitor() const override { return primary; }
  shell::PhysicalPosition cursor_position() const override { return cursor; }
};

}  // namespace tessel::test
