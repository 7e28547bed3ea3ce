// The real program under a private X server: its window, its page, and how it ends.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "child_process.h"
#include "eventually.h"
#include "program_environment.h"
#include "shell/gtk/main_window.h"
#include "shell/app/window_icon.h"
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
  EXPECT_TRUE(eventually([&] { return has_content(client.capture(*window)); }, 60s, 100ms))
      << "the window stayed blank";

  // The web view keeps its profile in the local folder and its caches in the cache folder, not
  // in the data folder.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "home/.local/state/com.tessel.dev/storage"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "home/.cache/com.tessel.dev/WebKitCache"));
  EXPECT_FALSE(std::filesystem::exists(dir / "home/.local/share/com.tessel.dev/storage"));

  client.request_close(*window);
  EXPECT_EQ(program.wait(30s), std::optional<int>(0)) << read_file(dir / "output.txt");
}

// The arguments start at login passes change nothing.
INSTANTIATE_TEST_SUITE_P(Arguments, MainWindow,
                         testing::Values(std::vector<std::string>{},
                                         std::vector<std::string>{"--flag1", "--flag2"}));

struct IconImage {
  unsigned long width = 0, height = 0;
  std::vector<unsigned long> argb;  // row by row, 0xAARRGGBB
};

// _NET_WM_ICON: width, height and width x height pixels, one image after the other.
std::vector<IconImage> icon_images(const std::vector<unsigned long>& values) {
  std::vector<IconImage> images;
  for (std::size_t at = 0; at + 2 <= values.size();) {
    IconImage image{values[at], values[at + 1], {}};
    const std::size_t count = image.width * image.height;
    if (at + 2 + count > values.size()) break;
    image.argb.assign(values.begin() + at + 2, values.begin() + at + 2 + count);
    images.push_back(std::move(image));
    at += 2 + count;
  }
  return images;
}

// The property task bars and docks read is on the client window itself: no window manager needed.
TEST(MainWindowIcon, TaskBarsFindTheLogoInEverySize) {
  Xvfb x;
  TempDir dir;
  ChildProcess program({TESSEL_BINARY}, program_environment(dir, x), dir / "output.txt");
  X11Client client(x.display());
  auto window = client.wait_for_window("tessel", 60s);
  ASSERT_TRUE(window) << read_file(dir / "output.txt");

  const std::vector<IconImage> images = icon_images(client.cardinals(*window, "_NET_WM_ICON"));
  std::vector<unsigned long> sizes;
  for (const IconImage& image : images) {
    EXPECT_EQ(image.width, image.height);
    sizes.push_back(image.width);
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<unsigned long>{16, 32, 48, 64, 128, 256}));

  // The 32 x 32 image is the compiled-in logo scaled down.
  GdkPixbuf* logo = shell::gtk::window_icon_pixbuf(shell::default_window_icon());
  ASSERT_NE(logo, nullptr);
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(logo, 32, 32, GDK_INTERP_BILINEAR);
  const auto small = std::find_if(images.begin(), images.end(), [](const IconImage& i) { return i.width == 32; });
  ASSERT_NE(small, images.end());
  const guchar* want = gdk_pixbuf_read_pixels(scaled);
  const int stride = gdk_pixbuf_get_rowstride(scaled);
  int worst = 0;
  int opaque = 0;
  for (int y = 0; y < 32; ++y) {
    for (int xx = 0; xx < 32; ++xx) {
      const unsigned long got = small->argb[static_cast<std::size_t>(y) * 32 + xx];
      const guchar* p = want + y * stride + xx * 4;
      const int channels[][2] = {{static_cast<int>((got >> 16) & 0xFF), p[0]},
                                 {static_cast<int>((got >> 8) & 0xFF), p[1]},
                                 {static_cast<int>(got & 0xFF), p[2]},
                                 {static_cast<int>((got >> 24) & 0xFF), p[3]}};
      for (const auto& [g, w] : channels) worst = std::max(worst, std::abs(g - w));
      if (((got >> 24) & 0xFF) == 0xFF) ++opaque;
    }
  }
  EXPECT_LE(worst, 2);
  EXPECT_GT(opaque, 100);  // the letter and its outline, not an empty square
  g_object_unref(scaled);
  g_object_unref(logo);

  client.request_close(*window);
  EXPECT_EQ(program.wait(30s), std::optional<int>(0)) << read_file(dir / "output.txt");
}

}  // namespace
}  // namespace tessel::test
