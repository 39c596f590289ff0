// The manual editor in a graphics mode on the headless machine: entry into the mode, the
// graph in pixel columns, clicks at pixel precision, digit and Tab keys in pixel columns, the
// thumb by mouse, a cut, a message and the help pages over the saved screen, and the way back
// to text mode; and the ways the editor stays in text mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "editor/graph.h"
#include "editor/graphics_driver.h"
#include "library/screen_image.h"
#include "ui/key_codes.h"
#include "ui/round_even.h"

namespace vocamire {
namespace {

using testing::Counting;
using testing::Cut;
using testing::EditorFixture;
using testing::kMs;
using Bytes = std::vector<uint8_t>;

constexpr int64_t kStepMs = 5000;  // a window of the default zoom plays for 3.6 s
int64_t Step(int n) { return n * kStepMs; }
constexpr GraphicsSupport kWindow{true, true};

Bytes Pixels(EditorFixture& f) {
  const std::span<uint8_t> pixels = f.machine.display().pixels();
  return Bytes(pixels.begin(), pixels.end());
}

// The first pixel row of the graph area is lit only in a highlighted column.
bool Highlighted(EditorFixture& f, int k) {
  const int x = f.graphics.geometry().cellWidth + 2 + k;
  return f.graphics.ReadPixel(x, f.graphics.graphTop()) != 0;
}

// The graphics editor over an EGA-mode VGA, the configuration's graphics option on.
struct GraphicsEditor : EditorFixture {
  GraphicsEditor(EmulatedAdapter adapter = EmulatedAdapter::kVga)
      : EditorFixture(adapter, kWindow) {
    context.useGraphics = true;
  }
  void At(int64_t atMs, std::function<void()> action) {
    machine.keys().AddAction(atMs * kMs, std::move(action));
  }
};

TEST(ManualEditorGraphicsTest, PixelColumnsAPixelPreciseClickACutAndTheWayBack) {
  GraphicsEditor f;
  // Zoom 3 in graphics: 6 words, 12 bytes a column; one window of 624 columns.
  const Bytes bytes = Counting(624 * 12);
  f.Load(bytes);
  std::vector<GraphColumn> columns(624);
  uint16_t glitches = 0;
  Bytes image = bytes;
  ComputeGraph(image, static_cast<uint16_t>(bytes.size() / 2), 0, PixelGraphGeometry(8, 14), 6,
               false, columns, glitches);

  bool inEga = false;
  int zoom = 0;
  f.At(Step(1) - 100, [&] {
    inEga = f.machine.display().graphicsMode() == GraphicsMode::kEga;
    zoom = f.settings.manualZoom;
    // Each column's bar around the centre row 119, in colour 1 on 0.
    for (const int k : {1, 2, 300, 623}) {
      SCOPED_TRACE("column " + std::to_string(k));
      const int x = 10 + k;
      const int h = columns[static_cast<size_t>(k)].height;
      ASSERT_GT(h, 0);
      EXPECT_EQ(f.graphics.ReadPixel(x, 15), 0);
      EXPECT_EQ(f.graphics.ReadPixel(x, 119 - h), 1);
      EXPECT_EQ(f.graphics.ReadPixel(x, 119 + h), 1);
      if (119 - h - 1 >= 15) {
        EXPECT_EQ(f.graphics.ReadPixel(x, 119 - h - 1), 0);
      }
    }
    EXPECT_EQ(f.machine.mouse().graphicsPointer().shape, GraphicsDriver::kArrowPointer);
  });
  // Pixel (110, 100) is text cell 14 of row 8, and graph column 110 - 8 - 2 = 100: cursor mode
  // with the mark there; two steps right select 100 to 102.
  f.machine.ClickMousePixelsAt(Step(1) * kMs, 110, 100);
  f.Key(Step(1) + 300, key_codes::kRight);
  f.Key(Step(1) + 400, key_codes::kRight);
  std::vector<bool> lit;
  f.At(Step(1) + 450, [&] {
    for (int k = 98; k <= 104; ++k) lit.push_back(Highlighted(f, k));
  });
  f.Key(Step(1) + 500, 0x20, 'd');  // D: the three columns cut

  // A message over the graph, then the screen as it was.
  Bytes before, during, after;
  f.At(Step(2) - 100, [&] { before = Pixels(f); });
  f.Key(Step(2), 0x13, 'r');
  f.At(Step(2) + 100, [&] { during = Pixels(f); });
  f.Key(Step(2) + 200, 0x39, ' ');
  f.At(Step(2) + 300, [&] { after = Pixels(f); });
  // The help pages too.
  Bytes help, afterHelp;
  f.Key(Step(3), 0x3B);
  f.At(Step(3) + 100, [&] { help = Pixels(f); });
  f.Key(Step(3) + 200, key_codes::kEsc, 27);
  f.At(Step(3) + 300, [&] { afterHelp = Pixels(f); });
  f.Key(Step(4), key_codes::kEsc, 27);
  f.Run(0);

  EXPECT_TRUE(inEga);
  EXPECT_EQ(zoom, 3);
  EXPECT_EQ(lit, (std::vector<bool>{false, false, true, true, true, false, false}));
  EXPECT_EQ(f.Image(), Cut(bytes, 1200, 1236));
  EXPECT_TRUE(f.soundChanged);
  EXPECT_FALSE(f.settings.realTimePlayback);
  ASSERT_FALSE(before.empty());
  EXPECT_NE(during, before);
  EXPECT_TRUE(after == before);
  EXPECT_NE(help, before);
  EXPECT_TRUE(afterHelp == before);

  // Back in text mode: the text page, the mouse's cells and the drop shadow of screen images.
  EXPECT_EQ(f.machine.display().graphicsMode(), GraphicsMode::kNone);
  EXPECT_EQ(f.machine.display().videoMode(), 3);
  EXPECT_FALSE(f.screen.biosOutput());
  EXPECT_EQ(f.input.mouse().ColumnOf(8), 2);
  EXPECT_EQ(f.input.mouse().RowOf(8), 2);
  f.screens.DrawScreenImage(testing::ShadowProbeImage(), 0, 0);
  EXPECT_EQ(f.machine.Attributes()[2][2], f.ui.scheme.shadowAttr);
}

// A question in graphics mode (Delete All's) goes over the saved screen as messages do: No puts
// the graph back as it was and changes nothing, Yes empties the image.
TEST(ManualEditorGraphicsTest, AQuestionGoesOverTheGraphAndItsAnswerCounts) {
  GraphicsEditor f;
  const Bytes bytes = Counting(624 * 12);
  f.Load(bytes);
  f.machine.ClickMousePixelsAt(Step(1) * kMs, 110, 100);  // cursor mode, the mark at column 100
  Bytes before, asking, answered;
  f.At(Step(1) + 200, [&] { before = Pixels(f); });
  f.Key(Step(1) + 300, 0x31, 'n');  // Delete All: asked
  f.At(Step(1) + 400, [&] { asking = Pixels(f); });
  f.Key(Step(1) + 500, 0x31, 'n');  // No
  f.At(Step(1) + 600, [&] { answered = Pixels(f); });
  std::vector<uint8_t> kept;
  f.At(Step(1) + 700, [&] { kept = f.Image(); });
  f.Key(Step(1) + 800, 0x31, 'n');  // asked again
  f.Key(Step(1) + 900, 0x15, 'y');  // Yes
  f.Key(Step(2), key_codes::kEsc, 27);
  f.Key(Step(2) + 100, key_codes::kEsc, 27);
  f.Run(0);
  ASSERT_FALSE(before.empty());
  EXPECT_NE(asking, before);
  EXPECT_TRUE(answered == before);
  EXPECT_EQ(kept, bytes);
  EXPECT_TRUE(f.Image().empty());
  EXPECT_TRUE(f.soundChanged);
}

TEST(ManualEditorGraphicsTest, DigitAndTabKeysMoveInPixelColumns) {
  // Hercules: 9-pixel cells, 702 columns. Digit d goes to 90 d - 2, Tab 45 columns on.
  GraphicsEditor f(EmulatedAdapter::kHercules);
  f.Load(Counting(702 * 12));
  f.Key(Step(1), key_codes::kEnter, 13);  // cursor mode on column 0
  f.Key(Step(1) + 100, 0x04, '3');        // 268
  f.Key(Step(1) + 200, 0x0F, 9);          // 313
  std::vector<int> highlighted;
  f.At(Step(1) + 300, [&] {
    for (int k = 0; k < 702; ++k) {
      if (Highlighted(f, k)) highlighted.push_back(k);
    }
  });
  f.Key(Step(1) + 400, 0x0F, 0, kLeftShiftHeld);  // Shift+Tab: 268
  f.Key(Step(1) + 500, 0x0B, '0');                // 0
  f.Key(Step(1) + 600, key_codes::kEnd);          // the last column, 701
  std::vector<int> atEnd;
  f.At(Step(1) + 700, [&] {
    for (int k = 0; k < 702; ++k) {
      if (Highlighted(f, k)) atEnd.push_back(k);
    }
  });
  f.Key(Step(2), key_codes::kEsc, 27);
  f.Key(Step(2) + 100, key_codes::kEsc, 27);
  f.Run(0);
  EXPECT_EQ(highlighted, std::vector<int>{313});
  EXPECT_EQ(atEnd, std::vector<int>{701});
}

TEST(ManualEditorGraphicsTest, TheThumbFollowsTheMouseInTheModesCells) {
  // Hercules, 9 x 14 cells: pixel (535, 243) is row 18, column 60. The window then starts at
  // word RoundEven(words x 58 / 78); a click on the graph's first column and D cut its 12
  // bytes.
  GraphicsEditor f(EmulatedAdapter::kHercules);
  const Bytes bytes = Counting(20000);
  f.Load(bytes);
  f.machine.ClickMousePixelsAt(Step(1) * kMs, 9 * 59 + 4, 17 * 14 + 5);
  f.machine.ClickMousePixelsAt(Step(2) * kMs, 11, 40);  // graph column 0
  f.Key(Step(2) + 300, 0x20, 'd');
  f.Key(Step(3), key_codes::kEsc, 27);
  f.Run(0);
  const auto first = static_cast<size_t>(RoundEven(10000.0 * 58 / 78));
  EXPECT_EQ(f.Image(), Cut(bytes, 2 * first, 2 * first + 12));
}

TEST(ManualEditorGraphicsTest, TheEditorStaysInTextModeWhereNoGraphicsModeIsToBeHad) {
  struct Case {
    const char* name;
    EmulatedAdapter adapter;
    GraphicsSupport graphics;
    bool useGraphics;
    bool monochromeSwitch;
  };
  const Case cases[] = {
      {"graphics not configured", EmulatedAdapter::kVga, kWindow, false, false},
      {"/MONO", EmulatedAdapter::kVga, kWindow, true, true},
      {"a terminal", EmulatedAdapter::kVga, {false, true}, true, false},
      {"a monochrome adapter without the Hercules card", EmulatedAdapter::kMda, kWindow, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f(c.adapter, c.graphics);
    f.context.useGraphics = c.useGraphics;
    f.context.monochromeSwitch = c.monochromeSwitch;
    f.Load(Counting(640));
    bool text = false;
    f.machine.keys().AddAction(
        Step(1) * kMs, [&] { text = f.machine.display().graphicsMode() == GraphicsMode::kNone; });
    f.Capture(Step(1));
    f.Key(Step(2), key_codes::kEsc, 27);
    f.Run(0);
    EXPECT_TRUE(text);
    EXPECT_EQ(f.settings.manualZoom, 5);
    EXPECT_EQ(f.CapturedRow(0, 1).substr(0, 11), "ManualEdit3");
    EXPECT_EQ(f.CapturedRow(0, 18).substr(0, 3), "←");  // the text scroll bar
  }
}

TEST(ManualEditorGraphicsTest, AMissingHerculesDriverIsToldAtTheFirstEntryOnly) {
  EditorFixture f(EmulatedAdapter::kHercules, {true, false});
  f.context.useGraphics = true;
  f.Load(Counting(640));
  f.Capture(50);
  f.Key(100, key_codes::kEnter, 13);  // the message closed
  f.Key(Step(1), key_codes::kEsc, 27);
  f.Run(0);
  f.Capture(Step(2));
  f.Key(Step(3), key_codes::kEsc, 27);
  f.Run(0);
  ASSERT_EQ(f.machine.captures().size(), 2u);
  EXPECT_NE(f.machine.captures()[0].find(GraphicsDriver::kHerculesDriverMissing),
            std::string::npos);
  EXPECT_EQ(f.machine.captures()[1].find(GraphicsDriver::kHerculesDriverMissing),
            std::string::npos);
  EXPECT_EQ(f.CapturedRow(1, 1).substr(0, 11), "ManualEdit3");  // in text mode
}

}  // namespace
}  // namespace vocamire
