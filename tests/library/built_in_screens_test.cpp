#include "library/built_in_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "library/screen_image.h"
#include "library/screen_layer.h"
#include "platform/devices/display.h"
#include "screen_test_helpers.h"

namespace vocamire {
namespace {

using testing::AttributeAt;
using testing::RowText;
using testing::Screen;

std::string Repeat(std::string_view glyph, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += glyph;
  return text;
}

// A frame row: its left glyph, what is inside, its right glyph.
std::string FrameRow(std::string_view left, std::string inside, std::string_view right) {
  return std::string(left) + inside + std::string(right);
}

std::string Padded(std::string_view text, size_t before, size_t width) {
  std::string inside(before, ' ');
  inside += text;
  inside.resize(width, ' ');
  return inside;
}

struct Drawn {
  Display display;
  ScreenImage image;
};

void Draw(std::span<const uint8_t> stored, Drawn& drawn) {
  ASSERT_EQ(DecodeScreenImage(stored, drawn.image), kStatusOk);
  ScreenLayer layer(drawn.display);
  layer.DrawScreenImage(stored, 0, 0);
}

TEST(BuiltInScreensTest, TheNoticeFramesItsLineAtRow11Column5) {
  Drawn drawn;
  Draw(NoticeImage(), drawn);
  const ScreenImage& image = drawn.image;
  EXPECT_EQ(image.row, 11);
  EXPECT_EQ(image.column, 5);
  EXPECT_EQ(image.width, 71);
  EXPECT_EQ(image.height, 8);
  const ColourTable table = {0x17, 0x1A, 0x1B, 0x1E, 0x1F, 0x03, 0x07, 0x0B, 0x0E, 0x0F,
                             0x70, 0x71, 0x74, 0x76, 0x7B, 0x30, 0x70, 0x61, 0x6E, 0x6F};
  EXPECT_EQ(image.colourTable, table);
  EXPECT_EQ(image.attributes, std::vector<uint8_t>(image.cells(), 13));

  const auto screen = Screen(drawn.display);
  EXPECT_EQ(RowText(screen, 11, 5, 71), FrameRow("╔", Repeat("═", 69), "╗"));
  for (int row : {12, 13, 15, 16, 17}) {
    EXPECT_EQ(RowText(screen, row, 5, 71), FrameRow("║", std::string(69, ' '), "║")) << row;
  }
  // The fourth row, from the image's 23rd column: the 22nd inside the frame.
  EXPECT_EQ(RowText(screen, 14, 5, 71),
            FrameRow("║", Padded("Building a new library....", 21, 69), "║"));
  EXPECT_EQ(RowText(screen, 18, 5, 71), FrameRow("╚", Repeat("═", 69), "╝"));
  for (int row = 11; row <= 18; ++row) {
    for (int column = 5; column <= 75; ++column) ASSERT_EQ(AttributeAt(screen, row, column), 0x74);
  }
  EXPECT_EQ(RowText(screen, 10, 5, 1), " ");  // nothing outside it
}

TEST(BuiltInScreensTest, TheMessageFrameFramesItsLineAtRow9Column3) {
  Drawn drawn;
  Draw(MessageFrameImage(), drawn);
  const ScreenImage& image = drawn.image;
  EXPECT_EQ(image.row, 9);
  EXPECT_EQ(image.column, 3);
  EXPECT_EQ(image.width, 74);
  EXPECT_EQ(image.height, 5);
  const ColourTable table = {0x17, 0x1A, 0x1B, 0x1E, 0x1F, 0x03, 0x07, 0x0B, 0x0E, 0x0F,
                             0x70, 0x71, 0x74, 0x76, 0x7B, 0x7E, 0x60, 0x61, 0x6E, 0x6F};
  EXPECT_EQ(image.colourTable, table);
  EXPECT_EQ(image.attributes, std::vector<uint8_t>(image.cells(), 4));

  const auto screen = Screen(drawn.display);
  EXPECT_EQ(RowText(screen, 9, 3, 74), FrameRow("╔", Repeat("═", 72), "╗"));
  EXPECT_EQ(RowText(screen, 10, 3, 74), FrameRow("║", std::string(72, ' '), "║"));
  EXPECT_EQ(RowText(screen, 11, 3, 74), FrameRow("║", std::string(72, ' '), "║"));
  EXPECT_EQ(RowText(screen, 12, 3, 74),
            FrameRow("║", Padded("Press a key to continue.", 23, 72), "║"));
  EXPECT_EQ(RowText(screen, 13, 3, 74), FrameRow("╚", Repeat("═", 72), "╝"));
  for (int row = 9; row <= 13; ++row) {
    for (int column = 3; column <= 76; ++column) ASSERT_EQ(AttributeAt(screen, row, column), 0x1E);
  }
}

TEST(BuiltInScreensTest, ThePromptFramesItsQuestionWithTheAnswersWhereTheClicksAre) {
  Drawn drawn;
  Draw(PromptFrameImage(), drawn);
  const ScreenImage& image = drawn.image;
  EXPECT_EQ(image.row, 9);
  EXPECT_EQ(image.column, 3);
  EXPECT_EQ(image.width, 74);
  EXPECT_EQ(image.height, 5);
  Drawn message;
  Draw(MessageFrameImage(), message);
  EXPECT_EQ(image.colourTable, message.image.colourTable);

  const auto screen = Screen(drawn.display);
  EXPECT_EQ(RowText(screen, 9, 3, 74), FrameRow("╔", Repeat("═", 72), "╗"));
  EXPECT_EQ(
      RowText(screen, 12, 3, 74),
      FrameRow("║", Padded("Please answer <Y>es or <N>o or press <Esc> to cancel.", 9, 72), "║"));
  EXPECT_EQ(RowText(screen, 13, 3, 74), FrameRow("╚", Repeat("═", 72), "╝"));
  EXPECT_EQ(RowText(screen, 12, 27, 5), "<Y>es");
  EXPECT_EQ(RowText(screen, 12, 36, 4), "<N>o");
  EXPECT_EQ(RowText(screen, 12, 50, 5), "<Esc>");

  // Colour 1 (17h): the blanks of rows 10 and 11 and the nine before the text; colour 4
  // (1Eh): Y, N and Esc; colour 5 (1Fh): everything else.
  for (int row = 9; row <= 13; ++row) {
    for (int column = 3; column <= 76; ++column) {
      const bool inside = column > 3 && column < 76;
      uint8_t expected = 0x1F;
      if ((row == 10 || row == 11) && inside) expected = 0x17;
      if (row == 12 && column >= 4 && column <= 12) expected = 0x17;
      if (row == 12 && (column == 28 || column == 37 || (column >= 51 && column <= 53))) {
        expected = 0x1E;
      }
      ASSERT_EQ(AttributeAt(screen, row, column), expected) << row << ", " << column;
    }
  }
}

}  // namespace
}  // namespace vocamire
