/*
 * Checks the compiled-in window icon. Its PNG bytes must equal public/icon.png in the source tree,
 * gtk::window_icon_pixbuf must decode it to 512 by 512 RGBA with 8-bit samples and an alpha
 * channel, and bytes that are no image must yield null. DecodedIcon owns one decoded pixbuf and
 * reads single pixels from it, so the drawing test can probe colours and the extent of the letter.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/gtk/main_window.h"
#include "shell/app/window_icon.h"

namespace tessel::shell {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// The compiled-in icon decoded the way the windows get it.
class DecodedIcon {
 public:
  // A failed decode leaves pixbuf_ null; the destructor skips it, and each test checks for it
  // before reading pixels.
  DecodedIcon() : pixbuf_(gtk::window_icon_pixbuf(default_window_icon())) {}
  ~DecodedIcon() {
    if (pixbuf_) g_object_unref(pixbuf_);
  }
  // Copying is deleted so that the single reference is released exactly once.
  DecodedIcon(const DecodedIcon&) = delete;
  DecodedIcon& operator=(const DecodedIcon&) = delete;

  GdkPixbuf* pixbuf() const { return pixbuf_; }
  Rgba pixel(int x, int y) const {
    // Each pixel takes 4 bytes, and rows lie rowstride apart, which can exceed width times 4. For
    // example, pixel (3,2) with a stride of 2048 starts at byte 2*2048+12 = 4108.
    const guchar* p = gdk_pixbuf_read_pixels(pixbuf_) + y * gdk_pixbuf_get_rowstride(pixbuf_) + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  GdkPixbuf* pixbuf_;
};

TEST(WindowIcon, IsThePagesLogoByteForByte) {
  std::ifstream file(std::string(TESSEL_SOURCE_DIR) + "/public/icon.png", std::ios::binary);
  ASSERT_TRUE(file);
  const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const WindowIcon icon = default_window_icon();
  ASSERT_FALSE(png.empty());
  // std::equal given both ranges also requires the lengths to be equal.
  EXPECT_TRUE(std::equal(icon.png.begin(), icon.png.end(), png.begin(), png.end()));
}

TEST(WindowIcon, DecodesTo512By512StraightRgba) {
  const DecodedIcon icon;
  ASSERT_NE(icon.pixbuf(), nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icon.pixbuf()), 512);
  EXPECT_EQ(gdk_pixbuf_get_height(icon.pixbuf()), 512);
  EXPECT_EQ(gdk_pixbuf_get_n_channels(icon.pixbuf()), 4);
  EXPECT_TRUE(gdk_pixbuf_get_has_alpha(icon.pixbuf()));
  EXPECT_EQ(gdk_pixbuf_get_bits_per_sample(icon.pixbuf()), 8);
}

TEST(WindowIcon, BytesThatAreNoImageDecodeToNothing) {
  const std::uint8_t not_png[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  // An empty icon and 12 bytes of plain text both decode to nullptr.
  EXPECT_EQ(gtk::window_icon_pixbuf(WindowIcon{}), nullptr);
  EXPECT_EQ(gtk::window_icon_pixbuf(WindowIcon{not_png}), nullptr);
}

TEST(WindowIcon, ShowsAWhiteTInAVioletOutline) {
  const DecodedIcon icon;
  ASSERT_NE(icon.pixbuf(), nullptr);
  const Rgba transparent = {0, 0, 0, 0};
  const Rgba violet = {111, 0, 255, 255};
  const Rgba white = {255, 255, 255, 255};
  for (auto [x, y] : {std::pair{0, 0}, {511, 0}, {0, 511}, {511, 511}, {256, 470}}) {
    // The corners and a point below the stem must have zero colour as well, not merely zero alpha.
    EXPECT_EQ(icon.pixel(x, y)[3], 0) << x << "," << y;
    EXPECT_EQ(icon.pixel(x, y), transparent) << x << "," << y;
  }
  EXPECT_EQ(icon.pixel(90, 140), violet);   // left end of the bar
  EXPECT_EQ(icon.pixel(256, 75), violet);   // top of the bar
  EXPECT_EQ(icon.pixel(256, 430), violet);  // foot of the stem
  EXPECT_EQ(icon.pixel(256, 140), white);   // the bar
  EXPECT_EQ(icon.pixel(256, 320), white);   // the stem
  EXPECT_EQ(icon.pixel(140, 300), transparent);  // beside the stem

  // Letter and outline fill about columns 82 to 427 and rows 67 to 437; the smoothed edge is
  // partly transparent outline colour.
  int left = 512, right = 0, top = 512, bottom = 0;
  std::size_t smoothed = 0;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      const Rgba p = icon.pixel(x, y);
      if (p[3] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      if (p[3] < 255) {
        ++smoothed;
        EXPECT_EQ((Rgba{p[0], p[1], p[2], 255}), violet) << x << "," << y;
      }
    }
  }
  EXPECT_NEAR(left, 82, 3);
  EXPECT_NEAR(right, 427, 3);
  EXPECT_NEAR(top, 67, 3);
  EXPECT_NEAR(bottom, 437, 3);
  // More than 100 partly transparent pixels show that the edge is smoothed rather than hard.
  EXPECT_GT(smoothed, 100U);
}

}  // namespace
}  // namespace tessel::shell
