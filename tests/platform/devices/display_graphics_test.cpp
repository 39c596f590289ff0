// The display's graphics modes: which adapter has which, their pixels, and characters drawn
// into them through page 0 of the text memory.
#include <gtest/gtest.h>

#include "platform/devices/bitmap_font.h"
#include "platform/devices/display.h"
#include "platform/devices/test_fonts.h"

namespace vocamire {
namespace {

using testing::MarkedFonts;

TEST(DisplayGraphicsTest, EachAdapterHasItsModesWhereTheMachineHasGraphics) {
  using M = GraphicsMode;
  struct Case {
    EmulatedAdapter adapter;
    GraphicsSupport support;
    bool hercules;
    bool cga;
    bool ega;
  };
  const GraphicsSupport window{true, true};
  const GraphicsSupport noDriver{true, false};
  const GraphicsSupport terminal{false, true};
  const Case cases[] = {
      {EmulatedAdapter::kMda, window, false, false, false},
      {EmulatedAdapter::kHercules, window, true, false, false},
      {EmulatedAdapter::kHercules, noDriver, false, false, false},
      {EmulatedAdapter::kCga, window, false, true, false},
      {EmulatedAdapter::kEga, window, false, true, true},
      {EmulatedAdapter::kVga, window, false, true, true},
      {EmulatedAdapter::kVga, terminal, false, false, false},
      {EmulatedAdapter::kHercules, terminal, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "adapter " << static_cast<int>(c.adapter) << " modes "
                                      << c.support.modes << " driver " << c.support.herculesDriver);
    Display display(c.adapter, c.support);
    EXPECT_EQ(display.HasGraphicsMode(M::kHercules), c.hercules);
    EXPECT_EQ(display.HasGraphicsMode(M::kCga), c.cga);
    EXPECT_EQ(display.HasGraphicsMode(M::kEga), c.ega);
    EXPECT_TRUE(display.HasGraphicsMode(M::kNone));
    // A mode the display does not have changes nothing.
    EXPECT_EQ(display.SetGraphicsMode(M::kEga), c.ega);
    EXPECT_EQ(display.graphicsMode(), c.ega ? M::kEga : M::kNone);
  }
}

TEST(DisplayGraphicsTest, TheModesHaveTheirGeometry) {
  struct Case {
    GraphicsMode mode;
    GraphicsGeometry geometry;
  };
  const Case cases[] = {
      {GraphicsMode::kHercules, {720, 348, 9, 14, 2, 32768, 8}},
      {GraphicsMode::kCga, {640, 200, 8, 8, 2, 16384, 6}},
      {GraphicsMode::kEga, {640, 350, 8, 14, 16, 131072, 0x10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Display display(
        c.mode == GraphicsMode::kHercules ? EmulatedAdapter::kHercules : EmulatedAdapter::kVga,
        {true, true});
    ASSERT_TRUE(display.SetGraphicsMode(c.mode));
    const GraphicsGeometry& g = display.geometry();
    EXPECT_EQ(g.width, c.geometry.width);
    EXPECT_EQ(g.height, c.geometry.height);
    EXPECT_EQ(g.cellWidth, c.geometry.cellWidth);
    EXPECT_EQ(g.cellHeight, c.geometry.cellHeight);
    EXPECT_EQ(g.colours, c.geometry.colours);
    EXPECT_EQ(g.saveBytes, c.geometry.saveBytes);
    EXPECT_EQ(display.videoMode(), c.geometry.videoMode);
    EXPECT_EQ(display.pixels().size(), static_cast<size_t>(g.width) * g.height);
  }
}

TEST(DisplayGraphicsTest, TheBiosModeNumbersSwitchBetweenTextAndGraphics) {
  Display display(EmulatedAdapter::kVga, {true, true});
  display.SetVideoMode(6);
  EXPECT_EQ(display.graphicsMode(), GraphicsMode::kCga);
  display.SetVideoMode(0x10);
  EXPECT_EQ(display.graphicsMode(), GraphicsMode::kEga);
  display.SetVideoMode(3);
  EXPECT_EQ(display.graphicsMode(), GraphicsMode::kNone);
  EXPECT_TRUE(display.pixels().empty());
  EXPECT_EQ(display.page(0)[0], ' ');
  EXPECT_EQ(display.page(0)[1], 0x07);
  // A terminal keeps the number and its text.
  Display terminal(EmulatedAdapter::kVga);
  terminal.SetVideoMode(6);
  EXPECT_EQ(terminal.graphicsMode(), GraphicsMode::kNone);
  EXPECT_EQ(terminal.videoMode(), 6);
}

TEST(DisplayGraphicsTest, VerticalLinesAreClippedAndTakeTheirEndsInEitherOrder) {
  Display display(EmulatedAdapter::kCga, {true, true});
  ASSERT_TRUE(display.SetGraphicsMode(GraphicsMode::kCga));
  display.DrawVerticalLine(10, 50, 40, 1);
  display.DrawVerticalLine(639, -5, 3, 1);
  display.DrawVerticalLine(640, 0, 199, 1);  // off the screen: nothing
  display.DrawVerticalLine(20, 0, 500, 3);   // two colours: 3 is 1
  EXPECT_EQ(display.ReadPixel(10, 39), 0);
  EXPECT_EQ(display.ReadPixel(10, 40), 1);
  EXPECT_EQ(display.ReadPixel(10, 50), 1);
  EXPECT_EQ(display.ReadPixel(10, 51), 0);
  EXPECT_EQ(display.ReadPixel(639, 0), 1);
  EXPECT_EQ(display.ReadPixel(639, 3), 1);
  EXPECT_EQ(display.ReadPixel(639, 4), 0);
  EXPECT_EQ(display.ReadPixel(20, 199), 1);
  EXPECT_EQ(display.ReadPixel(-1, 0), 0);
  EXPECT_EQ(display.ReadPixel(0, 200), 0);
  int set = 0;
  for (uint8_t pixel : display.pixels()) set += pixel;
  EXPECT_EQ(set, 11 + 4 + 200);
}

TEST(DisplayGraphicsTest, CellsWrittenToPageZeroAreDrawnWithTheModesGlyphs) {
  const FontSet fonts = MarkedFonts();
  Display display(EmulatedAdapter::kVga, {true, true});
  display.SetFonts(&fonts);
  ASSERT_TRUE(display.SetGraphicsMode(GraphicsMode::kEga));
  // Every cell reads as not written until a character is.
  EXPECT_EQ(display.page(0)[0], Display::kUndrawnCell);
  EXPECT_EQ(display.page(0)[3999], Display::kUndrawnCell);
  // 'A' in yellow on blue at row 3, column 5 (1-based): pixels from (32, 28).
  auto page = display.page(0);
  const size_t at = (2 * 80 + 4) * 2;
  page[at] = 'A';
  page[at + 1] = 0x1E;
  EXPECT_EQ(display.ReadPixel(32, 28), 14);  // the top row's one pixel
  EXPECT_EQ(display.ReadPixel(33, 28), 1);   // background
  for (int x = 32; x < 40; ++x) EXPECT_EQ(display.ReadPixel(x, 29), 14) << x;
  EXPECT_EQ(display.ReadPixel(32, 30), 1);
  EXPECT_EQ(display.ReadPixel(32, 41), 1);  // the cell's last row
  EXPECT_EQ(display.ReadPixel(32, 42), 0);  // the next row: never written
  EXPECT_EQ(display.ReadPixel(40, 29), 0);
  EXPECT_EQ(page[at], Display::kUndrawnCell);
  EXPECT_EQ(page[at + 1], Display::kUndrawnCell);
}

TEST(DisplayGraphicsTest, TheSameCharacterWrittenAgainIsDrawnAgainOverALine) {
  const FontSet fonts = MarkedFonts();
  Display display(EmulatedAdapter::kCga, {true, true});
  display.SetFonts(&fonts);
  ASSERT_TRUE(display.SetGraphicsMode(GraphicsMode::kCga));
  auto page = display.page(0);
  page[0] = 'A';
  page[1] = 0x07;
  display.DrawVerticalLine(3, 0, 7, 1);  // over the cell, after the character
  EXPECT_EQ(display.ReadPixel(3, 0), 1);
  EXPECT_EQ(display.ReadPixel(3, 5), 1);
  page[0] = 'A';
  page[1] = 0x07;
  EXPECT_EQ(display.ReadPixel(3, 5), 0);  // the cell covers the line again
  EXPECT_EQ(display.ReadPixel(3, 1), 1);
  EXPECT_EQ(display.ReadPixel(0, 0), 1);
}

TEST(DisplayGraphicsTest, TwoColourModesShowTheLighterOfForegroundAndBackgroundAsOne) {
  struct Case {
    uint8_t attribute;
    uint8_t glyph;  // a set pixel of the glyph
    uint8_t blank;  // an unset one
  };
  const Case cases[] = {
      {0x07, 1, 0},  // grey on black
      {0x1F, 1, 0},  // white on blue
      {0x70, 0, 1},  // reverse: the highlight of a menu
      {0x4E, 1, 0},  // yellow on red
      {0x30, 0, 1},  // black on cyan
      {0x00, 0, 0},  // nothing shows
      {0x77, 0, 0},
  };
  const FontSet fonts = MarkedFonts();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attribute));
    Display display(EmulatedAdapter::kHercules, {true, true});
    display.SetFonts(&fonts);
    ASSERT_TRUE(display.SetGraphicsMode(GraphicsMode::kHercules));
    display.page(0)[0] = 'A';
    display.page(0)[1] = c.attribute;
    EXPECT_EQ(display.ReadPixel(0, 0), c.glyph);
    EXPECT_EQ(display.ReadPixel(1, 0), c.blank);
    EXPECT_EQ(display.ReadPixel(8, 1), c.glyph);  // the ninth column of a 9-dot cell
  }
}

TEST(DisplayGraphicsTest, TheHerculesPageCutsTheLastTextRowShort) {
  const FontSet fonts = MarkedFonts();
  Display display(EmulatedAdapter::kHercules, {true, true});
  display.SetFonts(&fonts);
  ASSERT_TRUE(display.SetGraphicsMode(GraphicsMode::kHercules));
  auto page = display.page(0);
  const size_t last = (24 * 80 + 79) * 2;
  page[last] = 0xDB;
  page[last + 1] = 0x07;
  EXPECT_EQ(display.ReadPixel(719, 336), 1);
  EXPECT_EQ(display.ReadPixel(711, 347), 1);
  EXPECT_EQ(display.ReadPixel(710, 347), 0);
}

TEST(DisplayGraphicsTest, WithoutAFontCellsShowTheirBackground) {
  Display display(EmulatedAdapter::kEga, {true, true});
  ASSERT_TRUE(display.SetGraphicsMode(GraphicsMode::kEga));
  display.page(0)[0] = 'A';
  display.page(0)[1] = 0x4F;
  EXPECT_EQ(display.ReadPixel(0, 0), 4);
  EXPECT_EQ(display.ReadPixel(7, 13), 4);
}

}  // namespace
}  // namespace vocamire
