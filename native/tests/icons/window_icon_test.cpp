/*
 * Checks the built-in window icon from default_window_icon against the page's logo. It checks the
 * icon's size and buffer length, and that every row matches the logo PNG as gdk-pixbuf decodes it.
 * It also checks sampled pixels and the bounding box of the non-transparent area. Pixels are read
 * as straight RGBA, four bytes each, with rows packed at width pixels and no padding. Both the
 * pixel helper and the row comparison rely on that layout.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "shell/window_icon.h"

namespace tessel::shell {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// The offset is (y * width + x) * 4, with y widened to size_t before the multiply. For example,
// (256, 140) in a 512-wide icon starts at byte (140*512 + 256)*4 = 287744. There is no bounds
// check, so x and y must be below width and height.
Rgba pixel(const WindowIcon& icon, std::uint32_t x, std::uint32_t y) {
  const auto* p = icon.rgba.data() + (std::size_t(y) * icon.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(WindowIcon, IsTheLogoAs512By512StraightRgba) {
  const WindowIcon icon = default_window_icon();
  EXPECT_EQ(icon.width, 512U);
  EXPECT_EQ(icon.height, 512U);
  // 512 * 512 pixels * 4 bytes = 1048576, so the buffer holds no row padding.
  EXPECT_EQ(icon.rgba.size(), 1048576U);
}

TEST(WindowIcon, IsPixelForPixelThePagesLogo) {
  const std::string png = std::string(TESSEL_SOURCE_DIR) + "/public/icon.png";
  GError* error = nullptr;
  GdkPixbuf* decoded = gdk_pixbuf_new_from_file(png.c_str(), &error);
  ASSERT_NE(decoded, nullptr) << (error ? error->message : "");
  // With four channels including alpha, the first 512*4 bytes of each decoded row line up byte for
  // byte with one icon row.
  ASSERT_EQ(gdk_pixbuf_get_n_channels(decoded), 4);
  ASSERT_TRUE(gdk_pixbuf_get_has_alpha(decoded));
  ASSERT_EQ(gdk_pixbuf_get_width(decoded), 512);
  ASSERT_EQ(gdk_pixbuf_get_height(decoded), 512);

  const WindowIcon icon = default_window_icon();
  // gdk-pixbuf rows may be padded beyond width*4 bytes, so decoded rows are stepped by rowstride
  // while the icon's rows are stepped by 512*4.
  const int stride = gdk_pixbuf_get_rowstride(decoded);
  const guchar* pixels = gdk_pixbuf_read_pixels(decoded);
  std::size_t differing_rows = 0;
  for (int y = 0; y < 512; ++y) {
    if (!std::equal(pixels + std::size_t(y) * stride, pixels + std::size_t(y) * stride + 512 * 4,
                    icon.rgba.data() + std::size_t(y) * 512 * 4)) {
      ++differing_rows;
    }
  }
  EXPECT_EQ(differing_rows, 0U);
  g_object_unref(decoded);
}

TEST(WindowIcon, ShowsAWhiteTInAVioletOutline) {
  const WindowIcon icon = default_window_icon();
  const Rgba transparent = {0, 0, 0, 0};
  const Rgba violet = {111, 0, 255, 255};
  const Rgba white = {255, 255, 255, 255};
  // The four corners and a point below the stem must be fully transparent, with zero colour as
  // well as zero alpha.
  for (auto [x, y] : {std::pair{0U, 0U}, {511U, 0U}, {0U, 511U}, {511U, 511U}, {256U, 470U}}) {
    EXPECT_EQ(pixel(icon, x, y)[3], 0) << x << "," << y;
    EXPECT_EQ(pixel(icon, x, y), transparent) << x << "," << y;
  }
  EXPECT_EQ(pixel(icon, 90, 140), violet);   // left end of the bar
  EXPECT_EQ(pixel(icon, 256, 75), violet);   // top of the bar
  EXPECT_EQ(pixel(icon, 256, 430), violet);  // foot of the stem
  EXPECT_EQ(pixel(icon, 256, 140), white);   // the bar
  EXPECT_EQ(pixel(icon, 256, 320), white);   // the stem
  EXPECT_EQ(pixel(icon, 140, 300), transparent);  // beside the stem

  // Letter and outline fill about columns 82 to 427 and rows 67 to 437; the smoothed edge is
  // partly transparent outline colour.
  std::uint32_t left = 512, right = 0, top = 512, bottom = 0;
  std::size_t smoothed = 0;
  for (std::uint32_t y = 0; y < 512; ++y) {
    for (std::uint32_t x = 0; x < 512; ++x) {
      const Rgba p = pixel(icon, x, y);
      if (p[3] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      if (p[3] < 255) {
        ++smoothed;
        // A partly transparent pixel must keep the outline colour unchanged, which only straight
        // alpha gives; premultiplied colour would be scaled down by alpha.
        EXPECT_EQ((Rgba{p[0], p[1], p[2], 255}), violet) << x << "," << y;
      }
    }
  }
  // Each edge of the non-transparent area may be off by up to 3 pixels.
  EXPECT_NEAR(left, 82, 3);
  EXPECT_NEAR(right, 427, 3);
  EXPECT_NEAR(top, 67, 3);
  EXPECT_NEAR(bottom, 437, 3);
  // More than 100 partial-alpha pixels shows the edge is smoothed rather than hard.
  EXPECT_GT(smoothed, 100U);
}

}  // namespace
}  // namespace tessel::shell
