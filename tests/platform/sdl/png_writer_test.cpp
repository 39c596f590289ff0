// PNG files of the screen, read back with libpng.
#include "platform/sdl/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

namespace vocamire {
namespace {

// The picture a PNG holds, as 0xRRGGBB, and whether it came with a palette.
RasterFrame Decode(const std::vector<uint8_t>& bytes, bool& palette) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0);
  palette = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  EXPECT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  RasterFrame frame;
  frame.width = static_cast<int>(image.width);
  frame.height = static_cast<int>(image.height);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    frame.pixels.push_back((uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2]);
  }
  return frame;
}

TEST(PngWriterTest, APcScreenIsWrittenWithAPaletteAndReadsBackExactly) {
  RasterFrame frame{5, 3, {}};
  for (int i = 0; i < 15; ++i) frame.pixels.push_back(i % 2 ? 0xAA5500 : 0x5555FF);
  frame.pixels[7] = 0xFFFFFF;
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(EncodePng(frame, bytes, error)) << error;
  bool palette = false;
  EXPECT_EQ(Decode(bytes, palette), frame);
  EXPECT_TRUE(palette);
}

TEST(PngWriterTest, MoreThanSixteenColoursAreWrittenInFullColour) {
  RasterFrame frame{17, 2, {}};
  for (uint32_t i = 0; i < 34; ++i) frame.pixels.push_back(i * 0x070503);
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(EncodePng(frame, bytes, error)) << error;
  bool palette = true;
  EXPECT_EQ(Decode(bytes, palette), frame);
  EXPECT_FALSE(palette);
}

TEST(PngWriterTest, AnEmptyPictureIsRefused) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(EncodePng({}, bytes, error));
  EXPECT_EQ(error, "an empty picture");
  EXPECT_FALSE(EncodePng({2, 2, {1}}, bytes, error));
}

}  // namespace
}  // namespace vocamire
