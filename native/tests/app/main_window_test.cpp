// The real program under a private X server: its window, its page, and how it ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "child_process.h"
#include "program_environment.h"
#include "temp_dir.h"
#include "x11_client.h"
#include "xvfb.h"

namespace tessel::test {
namespace {

using namespace std::chrono_literals;

class MainWindow : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(MainWindow, OpensFixedShowsThePageAndExitsZeroWhenClosed) {
  Xvfb x;
  TempDir dir;
  std::vector<std::string> argv{TESSEL_BINARY};
  for (const auto& arg : GetParam()) argv.push_back(arg);
  ChildProcess program(argv, program_environment(dir, x), dir / "output.txt");
  X11Client client(x.display());

  auto window = client.wait_for_window("tessel", 60s);
  ASSERT_TRUE(window) << "no window titled tessel; output:\n" << read_file(dir / "output.txt");

  const WindowGeometry geometry = client.geometry(*window);
  EXPECT_EQ(geometry.width, 800u);
  EXPECT_EQ(geometry.height, 600u);
  const SizeHints hints = client.size_hints(*window);
  ASSERT_TRUE(hints.has_min && hints.has_max) << "the window manager may resize it";
  EXPECT_EQ(hints.min_width, 800);
  EXPECT_EQ(hints.min_height, 600);
  EXPECT_EQ(hints.max_width, 800);
  EXPECT_EQ(hints.max_height, 600);

  // The page paints more than a background.
  bool painted = false;
  for (auto deadline = std::chrono::steady_clock::now() + 60s; !painted && std::chrono::steady_clock::now() < deadline;) {
    painted = has_content(client.capture(*window));
    if (!painted) std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(painted) << "the window stayed blank";

  // The web view keeps its profile under the local application-data folder.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "home/.local/share/com.tessel.dev/webview"));

  client.request_close(*window);
  EXPECT_EQ(program.wait(30s), std::optional<int>(0)) << read_file(dir / "output.txt");
}

// The arguments start at login passes change nothing.
INSTANTIATE_TEST_SUITE_P(Arguments, MainWindow,
                         testing::Values(std::vector<std::string>{},
                                         std::vector<std::string>{"--flag1", "--flag2"}));

}  // namespace
}  // namespace tessel::test
