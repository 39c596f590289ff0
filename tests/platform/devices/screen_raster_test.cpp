// The picture of the display as its adapter's monitor shows it: glyphs, colours, the blink, the
// cursor, the mouse's text pointer and graphics pointers, and the graphics modes' pixels.
#include "platform/devices/screen_raster.h"

#include <gtest/gtest.h>

#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/devices/test_fonts.h"
#include "platform/devices/text_attributes.h"

namespace vocamire {
namespace {

using testing::MarkedFonts;

uint32_t Colour(int index) {
  const Rgb& rgb = kVgaPalette[static_cast<size_t>(index)];
  return (uint32_t{rgb.r} << 16) | (uint32_t{rgb.g} << 8) | rgb.b;
}

class NoKeys final : public KeySource {
 public:
  bool Next(InputEvent&) override { return false; }
};

void PutCell(Display& display, int row, int column, uint8_t character, uint8_t attribute) {
  const size_t at = static_cast<size_t>((row - 1) * 80 + column - 1) * 2;
  display.page(0)[at] = character;
  display.page(0)[at + 1] = attribute;
}

TEST(ScreenRasterTest, EachAdapterShowsTextAtItsCellSize) {
  struct Case {
    EmulatedAdapter adapter;
    int width;
    int height;
  };
  const Case cases[] = {{EmulatedAdapter::kVga, 720, 400},
                        {EmulatedAdapter::kEga, 640, 350},
                        {EmulatedAdapter::kCga, 640, 200},
                        {EmulatedAdapter::kMda, 720, 350},
                        {EmulatedAdapter::kHercules, 720, 350}};
  const FontSet fonts = MarkedFonts();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.adapter));
    Display display(c.adapter);
    display.SetCursorShape(0x2000);
    PutCell(display, 2, 3, 'A', 0x1E);
    RasterFrame frame;
    RasterizeDisplay(display, nullptr, &fonts, {}, frame);
    ASSERT_EQ(frame.width, c.width);
    ASSERT_EQ(frame.height, c.height);
    const CellSize cell = TextCellSize(c.adapter);
    const int left = 2 * cell.width;
    const int top = cell.height;
    const bool mono = c.adapter == EmulatedAdapter::kMda || c.adapter == EmulatedAdapter::kHercules;
    // Yellow on blue; a monochrome display shows it bright on black.
    const uint32_t on = Colour(mono ? 15 : 14);
    const uint32_t off = Colour(mono ? 0 : 1);
    EXPECT_EQ(frame.At(left, top), on);
    EXPECT_EQ(frame.At(left + 1, top), off);
    EXPECT_EQ(frame.At(left + cell.width - 1, top + 1), on);
    EXPECT_EQ(frame.At(left + cell.width, top + 1), Colour(0));  // the next cell: grey on black
    EXPECT_EQ(frame.At(left, top + 2), off);
    EXPECT_EQ(frame.At(0, 0), Colour(0));
  }
}

TEST(ScreenRasterTest, BlinkingCharactersShowInOnePhaseOnly) {
  const FontSet fonts = MarkedFonts();
  Display display(EmulatedAdapter::kVga);
  display.SetCursorShape(0x2000);
  PutCell(display, 1, 1, 'A', 0x9F);  // blinking white on blue
  RasterFrame shown;
  RasterFrame hidden;
  RasterizeDisplay(display, nullptr, &fonts, {true, true}, shown);
  RasterizeDisplay(display, nullptr, &fonts, {false, true}, hidden);
  EXPECT_EQ(shown.At(0, 1), Colour(15));
  EXPECT_EQ(hidden.At(0, 1), Colour(1));
  EXPECT_EQ(hidden.At(1, 0), Colour(1));  // the background stays (not brightened)
  // The phase follows the VGA's 16 frames of 70 Hz.
  EXPECT_TRUE(RasterPhase::At(0).blinkShown);
  EXPECT_FALSE(RasterPhase::At(RasterPhase::kBlinkHalfPeriodNs).blinkShown);
  EXPECT_TRUE(RasterPhase::At(2 * RasterPhase::kBlinkHalfPeriodNs).blinkShown);
  EXPECT_EQ(RasterPhase::UntilChangeNs(0), RasterPhase::kCursorHalfPeriodNs);
}

TEST(ScreenRasterTest, MonochromeAttributesAsTheMdaShowsThem) {
  struct Case {
    uint8_t attribute;
    uint32_t glyph;
    uint32_t blank;
    bool underline;
  };
  const Case cases[] = {
      {0x07, Colour(7), Colour(0), false}, {0x0F, Colour(15), Colour(0), false},
      {0x70, Colour(0), Colour(7), false}, {0x01, Colour(7), Colour(0), true},
      {0x00, Colour(0), Colour(0), false}, {0x1F, Colour(15), Colour(0), false},
  };
  const FontSet fonts = MarkedFonts();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attribute));
    Display display(EmulatedAdapter::kMda);
    display.SetCursorShape(0x2000);
    PutCell(display, 1, 1, 'A', c.attribute);
    RasterFrame frame;
    RasterizeDisplay(display, nullptr, &fonts, {}, frame);
    EXPECT_EQ(frame.At(0, 0), c.glyph);
    EXPECT_EQ(frame.At(1, 0), c.blank);
    EXPECT_EQ(frame.At(4, 12), c.underline ? c.glyph : c.blank);  // line 12 of 14
  }
}

TEST(ScreenRasterTest, TheCursorCoversItsScanLinesInTheCellsForeground) {
  const FontSet fonts = MarkedFonts();
  Display display(EmulatedAdapter::kVga);
  display.SetCursor(0, 4, 10);
  PutCell(display, 5, 11, ' ', 0x1E);
  RasterFrame frame;
  // 0x0607 is given for an 8-line cell: lines 12 to 15 of the VGA's 16.
  RasterizeDisplay(display, nullptr, &fonts, {true, true}, frame);
  const int left = 10 * 9;
  const int top = 4 * 16;
  EXPECT_EQ(frame.At(left, top + 11), Colour(1));
  EXPECT_EQ(frame.At(left, top + 12), Colour(14));
  EXPECT_EQ(frame.At(left + 8, top + 15), Colour(14));
  RasterFrame off;
  RasterizeDisplay(display, nullptr, &fonts, {true, false}, off);
  EXPECT_EQ(off.At(left, top + 12), Colour(1));
  display.SetCursorShape(0x000D);  // the block cursor: every line to 13
  RasterizeDisplay(display, nullptr, &fonts, {true, true}, frame);
  EXPECT_EQ(frame.At(left, top), Colour(14));
  EXPECT_EQ(frame.At(left, top + 13), Colour(14));
  EXPECT_EQ(frame.At(left, top + 14), Colour(1));
}

TEST(ScreenRasterTest, TheTextPointerIsTheCellUnderItWithItsMasksApplied) {
  const FontSet fonts = MarkedFonts();
  NoKeys keys;
  Keyboard keyboard(keys);
  Mouse mouse(keyboard, true);
  Display display(EmulatedAdapter::kVga);
  display.SetCursorShape(0x2000);
  PutCell(display, 13, 41, 'A', 0x1F);  // under the pointer after the reset (320, 96)
  RasterFrame frame;
  RasterizeDisplay(display, &mouse, &fonts, {}, frame);
  const int left = 40 * 9;
  const int top = 12 * 16;
  EXPECT_EQ(frame.At(left, top), Colour(15));  // hidden pointer: the cell as it is
  mouse.Show();
  RasterizeDisplay(display, &mouse, &fonts, {}, frame);
  // The default masks keep the character and invert both colours: white on blue becomes
  // black on brown (0x1F & 0x77 ^ 0x77 = 0x60).
  EXPECT_EQ(frame.At(left, top), Colour(0));
  EXPECT_EQ(frame.At(left + 1, top), Colour(6));
  EXPECT_EQ(frame.At(left - 1, top), Colour(0));  // the cell before: untouched
  // A pointer mask that changes the character: a grey block on blue (0x1F41 & 0x7700 ^ 0xDB).
  mouse.SetTextPointer({0, 0x7700, 0x00DB});
  RasterizeDisplay(display, &mouse, &fonts, {}, frame);
  EXPECT_EQ(frame.At(left + 5, top + 9), Colour(7));
  // The hardware pointer inverts the scan lines its masks give.
  mouse.SetTextPointer({1, 14, 15});
  RasterizeDisplay(display, &mouse, &fonts, {}, frame);
  EXPECT_EQ(frame.At(left + 1, top + 13), Colour(1));
  EXPECT_EQ(frame.At(left + 1, top + 14), Colour(1) ^ 0xFFFFFF);
}

TEST(ScreenRasterTest, GraphicsModesShowTheirPixelsAndAVerticalLine) {
  struct Case {
    EmulatedAdapter adapter;
    GraphicsMode mode;
    uint32_t one;  // how colour 1 shows
  };
  const Case cases[] = {{EmulatedAdapter::kHercules, GraphicsMode::kHercules, Colour(15)},
                        {EmulatedAdapter::kCga, GraphicsMode::kCga, Colour(15)},
                        {EmulatedAdapter::kVga, GraphicsMode::kEga, Colour(1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Display display(c.adapter, {true, true});
    ASSERT_TRUE(display.SetGraphicsMode(c.mode));
    const GraphicsGeometry& g = display.geometry();
    display.DrawVerticalLine(g.width - 1, 15, g.height - 1, 1);
    RasterFrame frame;
    RasterizeDisplay(display, nullptr, nullptr, {}, frame);
    ASSERT_EQ(frame.width, g.width);
    ASSERT_EQ(frame.height, g.height);
    EXPECT_EQ(frame.At(g.width - 1, 14), Colour(0));
    EXPECT_EQ(frame.At(g.width - 1, 15), c.one);
    EXPECT_EQ(frame.At(g.width - 1, g.height - 1), c.one);
    EXPECT_EQ(frame.At(g.width - 2, 100), Colour(0));
  }
}

TEST(ScreenRasterTest, TheGraphicsPointerIsDrawnAtItsHotSpotAndNotIntoThePixels) {
  NoKeys keys;
  Keyboard keyboard(keys);
  Mouse mouse(keyboard, true);
  Display display(EmulatedAdapter::kVga, {true, true});
  ASSERT_TRUE(display.SetGraphicsMode(GraphicsMode::kEga));
  mouse.SetScreenSize(640, 350);
  mouse.SetPosition(100, 100);
  mouse.Show();
  display.DrawVerticalLine(100, 0, 349, 1);
  RasterFrame frame;
  mouse.SetGraphicsPointer({1, 0, 0});  // the arrow, its tip at the hot spot
  RasterizeDisplay(display, &mouse, nullptr, {}, frame);
  EXPECT_EQ(frame.At(100, 100), Colour(0));   // the outline at the tip
  EXPECT_EQ(frame.At(101, 102), Colour(15));  // inside
  EXPECT_EQ(frame.At(100, 99), Colour(1));    // above it, the line as it is
  EXPECT_EQ(frame.At(116, 100), Colour(0));   // right of the 16 columns
  EXPECT_EQ(display.ReadPixel(101, 102), 0);  // the pointer is not in the pixels
  mouse.SetGraphicsPointer({8, 7, 7});        // the hourglass, centred
  RasterizeDisplay(display, &mouse, nullptr, {}, frame);
  EXPECT_EQ(frame.At(93, 93), Colour(0));   // its top left corner
  EXPECT_EQ(frame.At(95, 94), Colour(15));  // its glass
  mouse.Hide();
  RasterizeDisplay(display, &mouse, nullptr, {}, frame);
  EXPECT_EQ(frame.At(95, 94), Colour(0));
}

TEST(ScreenRasterTest, TheInputsTellWhenThePictureChanges) {
  Display display(EmulatedAdapter::kVga);
  std::vector<uint8_t> before;
  std::vector<uint8_t> after;
  RasterInputs(display, nullptr, {}, before);
  RasterInputs(display, nullptr, {}, after);
  EXPECT_EQ(before, after);
  PutCell(display, 25, 80, 'x', 0x07);
  RasterInputs(display, nullptr, {}, after);
  EXPECT_NE(before, after);
  RasterInputs(display, nullptr, {false, true}, before);
  EXPECT_NE(before, after);
}

}  // namespace
}  // namespace vocamire
