// The packaging icons in native/icons, as rendered from the logo drawing.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace tessel::test {
namespace {

// Paths are built as text so that read_file and gdk_pixbuf_new_from_file both take them.
const std::string kIcons = std::string(TESSEL_SOURCE_DIR) + "/native/icons/";
// This is the PNG file signature. Its length is given so that all eight bytes are kept; it is
// compared with an ICO image's first bytes to tell a PNG from a bitmap.
const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Reads `width` bytes from `at` as an unsigned little-endian number, least significant byte first.
// For example, bytes 07 00 with width 2 give 7. The caller keeps at + width within `bytes` and
// width at most 4.
std::uint32_t le(const std::string& bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

TEST(PackagingIcons, PngsAreTheLogoAtTheirSizes) {
  struct Case {
    const char* file;
    int size;
  };
  // The @2x file is 256 pixels square.
  const Case cases[] = {{"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    GError* error = nullptr;
    GdkPixbuf* image = gdk_pixbuf_new_from_file((kIcons + c.file).c_str(), &error);
    ASSERT_NE(image, nullptr) << (error ? error->message : "");
    EXPECT_EQ(gdk_pixbuf_get_width(image), c.size);
    EXPECT_EQ(gdk_pixbuf_get_height(image), c.size);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(image));
    EXPECT_EQ(gdk_pixbuf_get_bits_per_sample(image), 8);
    // A transparent corner and the violet top of the bar.
    const guchar* pixels = gdk_pixbuf_read_pixels(image);
    // Pixels are four bytes each, because the image is 8-bit RGBA, and rows are `stride` bytes
    // apart. pixels[3] is the alpha of the top-left pixel.
    const int stride = gdk_pixbuf_get_rowstride(image);
    EXPECT_EQ(pixels[3], 0);
    // The bar sample is at row size * 85 / 512 and column size / 2. For the 32-pixel icon that is
    // row 5 and column 16.
    const guchar* bar = pixels + std::size_t(c.size * 85 / 512) * stride + std::size_t(c.size / 2) * 4;
    EXPECT_EQ((std::vector<int>{bar[0], bar[1], bar[2], bar[3]}), (std::vector<int>{111, 0, 255, 255}));
    g_object_unref(image);
  }
}

// Seven 32-bit images: 256 x 256 twice as PNG, then 128, 64, 48, 32 and 16 pixels square.
TEST(PackagingIcons, IcoHoldsSevenImagesLargestFirst) {
  // The ICO header is 6 bytes: reserved zero, type and image count. The count must be 7 before the
  // loop below reads seven entries.
  const std::string ico = read_file(kIcons + "icon.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(le(ico, 0, 2), 0u);
  EXPECT_EQ(le(ico, 2, 2), 1u);  // an icon, not a cursor
  ASSERT_EQ(le(ico, 4, 2), 7u);
  const std::string png256 = read_file(kIcons + "128x128@2x.png");

  const std::uint32_t sizes[] = {256, 256, 128, 64, 48, 32, 16};
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    // Directory entries are 16 bytes each and follow the header. Entry 2 starts at 6 + 32 = 38.
    const std::size_t entry = 6 + 16 * i;
    ASSERT_LE(entry + 16, ico.size());
    const std::uint32_t size = sizes[i];
    EXPECT_EQ(le(ico, entry, 1), size % 256);  // 0 stands for 256
    EXPECT_EQ(le(ico, entry + 1, 1), size % 256);
    EXPECT_EQ(le(ico, entry + 6, 2), 32u);
    // Bytes 8 to 11 give the image's length and bytes 12 to 15 give its offset in the file. The
    // next line keeps the substring in range.
    const std::uint32_t bytes = le(ico, entry + 8, 4);
    const std::uint32_t offset = le(ico, entry + 12, 4);
    ASSERT_LE(std::size_t(offset) + bytes, ico.size());
    const std::string image = ico.substr(offset, bytes);
    if (size == 256) {
      EXPECT_EQ(image, png256) << "the 256-pixel images are the 256-pixel PNG";
    } else {
      // At least 16 bytes are needed to read the header fields up to offset 14 + 2.
      ASSERT_GE(image.size(), 16u);
      EXPECT_NE(image.substr(0, 8), kPngSignature);
      EXPECT_EQ(le(image, 0, 4), 40u);            // bitmap header
      EXPECT_EQ(le(image, 4, 4), size);           // width
      EXPECT_EQ(le(image, 8, 4), 2 * size);       // height of colour and mask together
      EXPECT_EQ(le(image, 14, 2), 32u);           // bits per pixel
    }
  }
}

TEST(PackagingIcons, IcnsIsAnAppleIconFile) {
  const std::string icns = read_file(kIcons + "icon.icns");
  ASSERT_GE(icns.size(), 8u);
  EXPECT_EQ(icns.substr(0, 4), "icns");
  // After the magic, bytes 4 to 7 hold the file's total length, most significant byte first. That
  // length must match the bytes actually read.
  const std::uint32_t length = (std::uint32_t(static_cast<unsigned char>(icns[4])) << 24) |
                               (std::uint32_t(static_cast<unsigned char>(icns[5])) << 16) |
                               (std::uint32_t(static_cast<unsigned char>(icns[6])) << 8) |
                               std::uint32_t(static_cast<unsigned char>(icns[7]));
  EXPECT_EQ(length, icns.size());
}

}  // namespace
}  // namespace tessel::test
