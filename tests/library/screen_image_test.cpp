#include "library/screen_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/codec.h"
#include "library/library_status.h"
#include "screen_test_helpers.h"

namespace vocamire {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ImageOf;

// A 2 x 1 image "Hi" with the blocks given as they are.
Bytes Payload(uint8_t flag, Bytes blocks) {
  Bytes payload = {1, 1, 2, 1, flag};
  if (flag != 0) payload.insert(payload.end(), 20, 0x1F);
  payload.insert(payload.end(), blocks.begin(), blocks.end());
  return payload;
}

TEST(ScreenImageTest, EncodeThenDecodeGivesTheImageBack) {
  ColourTable table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i * 13);
  ScreenImage noise = ImageOf(2, 3, {std::string(80, ' ')}, 0);
  for (size_t i = 0; i < noise.cells(); ++i) {
    noise.characters[i] = static_cast<uint8_t>(i * 7 + (i >> 2));
    noise.attributes[i] = static_cast<uint8_t>(255 - i * 3);
  }
  ScreenImage all = ImageOf(1, 1, std::vector<std::string>(4, std::string(80, ' ')), 0x1F);
  for (size_t i = 0; i < all.cells(); ++i) all.characters[i] = static_cast<uint8_t>(i);  // 0..255
  ScreenImage full = ImageOf(1, 1, std::vector<std::string>(25, std::string(80, '\xB0')), 0x17);
  const ScreenImage cases[] = {
      ImageOf(11, 5, {"\xC9\xCD\xBB", "\xBA \xBA", "\xC8\xCD\xBC"}, 13, table),
      noise,
      all,
      full,
      ImageOf(1, 1, std::vector<std::string>(35, std::string(70, 'x')), 3, table),  // 2450 cells
      ImageOf(0, 0, {}, 0),
  };
  for (const ScreenImage& image : cases) {
    SCOPED_TRACE(std::to_string(image.width) + " x " + std::to_string(image.height));
    Bytes payload;
    ASSERT_EQ(EncodeScreenImage(image, payload), kStatusOk);
    EXPECT_LE(payload.size(), screen_image::kMaxPayloadBytes);
    EXPECT_EQ(payload[4], image.colourTable ? 1 : 0);
    ScreenImage decoded;
    ASSERT_EQ(DecodeScreenImage(payload, decoded), kStatusOk);
    EXPECT_EQ(decoded, image);
  }
}

// Each block is compressed the compressor's way: colour numbers never have bit 7, box
// characters do.
TEST(ScreenImageTest, EachBlockTakesTheCompressorsMethod) {
  ColourTable table{};
  Bytes payload;
  ASSERT_EQ(EncodeScreenImage(ImageOf(1, 1, {std::string(40, '\xCD')}, 5, table), payload),
            kStatusOk);
  const size_t characters = screen_image::kHeadBytes + 20;
  EXPECT_EQ(payload[characters], compression_method::kMarkerRuns);
  const size_t storedSize = payload[characters + 1] | payload[characters + 2] << 8;
  EXPECT_EQ(storedSize, 5u);  // the markers 00 00, then one run of 40: 00 28 CD
  const size_t attributes = characters + kBlockHeadBytes + storedSize;
  EXPECT_EQ(payload[attributes], compression_method::kHighBitRuns);
  EXPECT_EQ(Bytes(payload.begin() + attributes, payload.end()), (Bytes{1, 2, 0, 0x85, 40}));
}

TEST(ScreenImageTest, WhatIsNotAWholeImageIsRefused) {
  struct Case {
    std::string what;
    Bytes payload;
  };
  Bytes tooBig = Payload(0, {0, 2, 0, 'H', 'i', 0, 2, 0, 7, 7});
  tooBig.resize(8001);
  Bytes bigImage = {50, 50, 0, 0, 0, 0, 0, 0};
  const Case cases[] = {
      {"head cut short", {1, 1, 2, 1}},
      {"table cut short", Bytes{1, 1, 2, 1, 1, 0x1F, 0x1F}},
      {"no attribute block", Payload(0, {0, 2, 0, 'H', 'i'})},
      {"attribute block cut short", Payload(0, {0, 2, 0, 'H', 'i', 0, 2, 0, 7})},
      {"too few characters", Payload(0, {0, 1, 0, 'H', 0, 2, 0, 7, 7})},
      {"too many characters", Payload(0, {0, 3, 0, 'H', 'i', '!', 0, 2, 0, 7, 7})},
      {"a run cut short", Payload(0, {1, 1, 0, 0xC8, 0, 2, 0, 7, 7})},
      {"a run past the cells", Payload(1, {1, 2, 0, 0xC8, 3, 0, 2, 0, 7, 7})},
      {"over 8000 bytes", tooBig},
      {"over 2452 cells", Bytes{1, 1, 50, 50, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenImage image = ImageOf(9, 9, {"kept"}, 1);
    const ScreenImage before = image;
    EXPECT_EQ(DecodeScreenImage(c.payload, image), library_status::kDataError);
    EXPECT_EQ(image, before);
  }
  // Bytes after the attribute block are not looked at; a method byte above 2 reads as 2.
  ScreenImage image;
  EXPECT_EQ(DecodeScreenImage(
                Payload(0, {0, 2, 0, 'H', 'i', 7, 5, 0, 0xFF, 0, 0xFF, 2, 7, 1, 2, 3}), image),
            kStatusOk);
  EXPECT_EQ(image.attributes, (Bytes{7, 7}));
}

TEST(ScreenImageTest, GridsThatDoNotMatchTheSizeAreNotEncoded) {
  ScreenImage image = ImageOf(1, 1, {"ab", "cd"}, 7);
  image.attributes.pop_back();
  Bytes payload = {9};
  EXPECT_EQ(EncodeScreenImage(image, payload), library_status::kDataError);
  EXPECT_EQ(payload, Bytes{9});
  image = ImageOf(1, 1, std::vector<std::string>(31, std::string(80, 'x')), 7);  // 2480 cells
  EXPECT_EQ(EncodeScreenImage(image, payload), library_status::kDataError);
}

}  // namespace
}  // namespace vocamire
