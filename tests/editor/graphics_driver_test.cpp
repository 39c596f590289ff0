// The manual editor's graphics output: the mode choice for every adapter, the Hercules
// driver's message, text and screen images in graphics mode, the graph's lines, the screen
// save around dialogs and the pointers.
#include "editor/graphics_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/editor_fixture.h"
#include "library/screen_image.h"
#include "library/screen_layer.h"
#include "library/sound_library.h"
#include "platform/devices/test_fonts.h"
#include "platform/headless_machine.h"
#include "ui/colour_scheme.h"
#include "ui/input.h"
#include "ui/text_screen.h"
#include "ui/ui_context.h"

namespace vocamire {
namespace {

constexpr int64_t kMs = 1'000'000;

// A machine of the adapter with the window's graphics modes (or a terminal's none), the PC's
// pieces a program draws with, and its mouse reset as at a program's start. A test that goes
// wrong waits for its input until the interruption scripted at a minute.
struct Rig {
  explicit Rig(EmulatedAdapter adapter, GraphicsSupport graphics = {true, true})
      : machine([&] {
          HeadlessMachine::Options options;
          options.adapter = adapter;
          options.graphics = graphics;
          options.fonts = &fonts;
          return options;
        }()) {
    int16_t present = 0;
    uint16_t buttons = 0;
    input.mouse().MouseReset(present, buttons);
    machine.keys().Add(60'000 * kMs, InputEvent::Interrupt(15));
    screens.ShadowOn(0, ui.scheme.shadowAttr);
  }

  FontSet fonts = testing::MarkedFonts();
  HeadlessMachine machine;
  TextScreen screen{machine};
  Input input{machine};
  ScreenLayer screens{machine.display()};
  SoundLibrary library{machine.files()};
  UiContext ui{machine, screen,  input,
               screens, library, ChooseColourScheme(QueryAdapter(machine).flags, false).scheme,
               {}};
  GraphicsDriver driver{ui};
};

TEST(GraphicsDriverTest, TheModeFollowsTheAdapterAsTheQueryReportsIt) {
  using M = GraphicsMode;
  struct Case {
    const char* name;
    EmulatedAdapter adapter;
    GraphicsSupport graphics;
    bool useGraphics;
    bool monochromeSwitch;
    M mode;
    bool message;
  };
  const GraphicsSupport window{true, true};
  const Case cases[] = {
      {"MDA", EmulatedAdapter::kMda, window, true, false, M::kNone, false},
      {"Hercules", EmulatedAdapter::kHercules, window, true, false, M::kHercules, false},
      {"Hercules without its driver",
       EmulatedAdapter::kHercules,
       {true, false},
       true,
       false,
       M::kNone,
       true},
      {"CGA", EmulatedAdapter::kCga, window, true, false, M::kCga, false},
      {"EGA, never as a CGA", EmulatedAdapter::kEga, window, true, false, M::kEga, false},
      {"VGA: the EGA's mode", EmulatedAdapter::kVga, window, true, false, M::kEga, false},
      {"graphics off in the configuration", EmulatedAdapter::kVga, window, false, false, M::kNone,
       false},
      {"/MONO", EmulatedAdapter::kVga, window, true, true, M::kNone, false},
      {"/MONO on a Hercules card without its driver",
       EmulatedAdapter::kHercules,
       {true, false},
       true,
       true,
       M::kNone,
       false},
      {"a terminal's VGA", EmulatedAdapter::kVga, {false, true}, true, false, M::kNone, false},
      {"a terminal's Hercules card",
       EmulatedAdapter::kHercules,
       {false, true},
       true,
       false,
       M::kNone,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.adapter, c.graphics);
    rig.machine.PressKeyAt(100 * kMs, 0x1C, 0x0D);  // closes the message, where there is one
    rig.machine.CaptureScreenAt(50 * kMs);
    EXPECT_EQ(rig.driver.ChooseGraphicsMode(c.useGraphics, c.monochromeSwitch), c.mode);
    EXPECT_EQ(rig.driver.herculesMessageShown(), c.message);
    ASSERT_EQ(rig.machine.captures().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_NE(rig.machine.captures()[0].find(GraphicsDriver::kHerculesDriverMissing),
                std::string::npos)
          << rig.machine.captures()[0];
    }
  }
}

TEST(GraphicsDriverTest, TheMissingDriverIsToldOnceARun) {
  Rig rig(EmulatedAdapter::kHercules, {true, false});
  rig.machine.PressKeyAt(100 * kMs, 0x1C, 0x0D);
  EXPECT_EQ(rig.driver.ChooseGraphicsMode(true, false), GraphicsMode::kNone);
  const int64_t after = rig.machine.clock().NowNs();
  EXPECT_GE(after, 100 * kMs);  // the message waited for its key
  EXPECT_EQ(rig.driver.ChooseGraphicsMode(true, false), GraphicsMode::kNone);
  EXPECT_EQ(rig.machine.clock().NowNs(), after);  // no message, no wait
}

TEST(GraphicsDriverTest, EnteringAModeSetsUpTextScreenImagesAndTheMouseForIt) {
  struct Case {
    EmulatedAdapter adapter;
    GraphicsMode mode;
    int width;
    int height;
    int graphTop;
    int graphBottom;
  };
  const Case cases[] = {
      {EmulatedAdapter::kHercules, GraphicsMode::kHercules, 720, 348, 15, 223},
      {EmulatedAdapter::kCga, GraphicsMode::kCga, 640, 200, 9, 127},
      {EmulatedAdapter::kVga, GraphicsMode::kEga, 640, 350, 15, 223},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Rig rig(c.adapter);
    rig.driver.EnterGraphicsMode(c.mode);
    ASSERT_EQ(rig.driver.mode(), c.mode);
    EXPECT_EQ(rig.machine.display().graphicsMode(), c.mode);
    EXPECT_EQ(rig.driver.geometry().width, c.width);
    EXPECT_EQ(rig.driver.graphTop(), c.graphTop);
    EXPECT_EQ(rig.driver.graphBottom(), c.graphBottom);
    EXPECT_TRUE(rig.screen.biosOutput());
    EXPECT_EQ(rig.machine.mouse().screenWidth(), c.width);
    EXPECT_EQ(rig.machine.mouse().screenHeight(), c.height);
    EXPECT_EQ(rig.machine.mouse().graphicsPointer().shape, GraphicsDriver::kArrowPointer);

    // Text through the BIOS reaches the pixels: 'A' at row 2, column 3, in white on blue.
    const GraphicsGeometry& g = rig.driver.geometry();
    rig.screen.PrintAtBios("A", 0, 2, 3, 0x1F);
    EXPECT_EQ(rig.driver.ReadPixel(2 * g.cellWidth, g.cellHeight), g.colours == 2 ? 1 : 15);
    EXPECT_EQ(rig.driver.ReadPixel(2 * g.cellWidth + 1, g.cellHeight), g.colours == 2 ? 0 : 1);

    // A screen image too, and without its drop shadow.
    ScreenImage image;
    image.row = 5;
    image.column = 10;
    image.width = 2;
    image.height = 2;
    image.characters = {0xDB, 0xDB, 0xDB, 0xDB};
    image.attributes = {0x0F, 0x0F, 0x0F, 0x0F};
    std::vector<uint8_t> payload;
    ASSERT_EQ(EncodeScreenImage(image, payload), kStatusOk);
    rig.screens.DrawScreenImage(payload, 0, 0);
    const int x = 9 * g.cellWidth;
    const int y = 4 * g.cellHeight;
    EXPECT_EQ(rig.driver.ReadPixel(x, y), g.colours == 2 ? 1 : 15);
    EXPECT_EQ(rig.driver.ReadPixel(x + 2 * g.cellWidth - 1, y + 2 * g.cellHeight - 1),
              g.colours == 2 ? 1 : 15);
    EXPECT_EQ(rig.driver.ReadPixel(x + 2 * g.cellWidth, y + 2 * g.cellHeight), 0);  // no shadow
  }
}

TEST(GraphicsDriverTest, LeavingGivesBackTextModeTheShadowTheTextMouseAndTheCursor) {
  Rig rig(EmulatedAdapter::kVga);
  // The workbench's screens keep the cursor hidden: the mode switches, which put it home and
  // show it, must leave it so.
  rig.machine.display().SetCursor(0, 24, 79);
  rig.machine.display().SetCursorShape(Display::kHiddenCursorShape);
  rig.driver.EnterGraphicsMode(GraphicsMode::kEga);
  rig.driver.LeaveGraphicsMode();
  EXPECT_TRUE(rig.machine.display().cursorHidden());
  EXPECT_EQ(rig.machine.display().cursor(0).row, 24);
  EXPECT_EQ(rig.machine.display().cursor(0).column, 79);
  EXPECT_EQ(rig.driver.mode(), GraphicsMode::kNone);
  EXPECT_EQ(rig.machine.display().graphicsMode(), GraphicsMode::kNone);
  EXPECT_EQ(rig.machine.display().videoMode(), 3);
  EXPECT_FALSE(rig.screen.biosOutput());
  EXPECT_EQ(rig.machine.mouse().screenHeight(), Mouse::kScreenHeight);
  EXPECT_EQ(rig.machine.ScreenText(), std::string(25, '\n'));  // a cleared text page
  // Screen images are drawn into the text memory again, with the shell's shadow.
  rig.screens.DrawScreenImage(testing::ShadowProbeImage(), 0, 0);
  EXPECT_EQ(rig.machine.ScreenText(1, 1, 4, 4), "\n X\n Y\n\n");
  EXPECT_EQ(rig.machine.Attributes()[2][2], rig.ui.scheme.shadowAttr);
  // Leaving twice, or without having entered, does nothing.
  rig.driver.LeaveGraphicsMode();
  EXPECT_EQ(rig.machine.ScreenText(1, 1, 4, 4), "\n X\n Y\n\n");
}

TEST(GraphicsDriverTest, TheSaveAroundADialogPutsTheGraphBack) {
  Rig rig(EmulatedAdapter::kCga);
  EXPECT_FALSE(rig.driver.SaveGraphicsScreen());  // text mode: nothing to keep
  rig.driver.EnterGraphicsMode(GraphicsMode::kCga);
  for (int x = 0; x < 640; x += 3) rig.driver.DrawVerticalLine(x, 9, 9 + x % 100, 1);
  const std::vector<uint8_t> graph(rig.machine.display().pixels().begin(),
                                   rig.machine.display().pixels().end());
  rig.driver.RestoreGraphicsScreen();  // before any save: nothing happens
  ASSERT_TRUE(rig.driver.SaveGraphicsScreen());
  rig.screen.PrintAtBios(std::string(40, static_cast<char>(0xDB)), 0, 2, 20, 0x70);
  rig.driver.DrawVerticalLine(1, 0, 199, 1);
  rig.screen.PrintAtBios("A dialog's last words", 0, 3, 20, 0x07);  // not yet drawn
  rig.driver.RestoreGraphicsScreen();
  const std::vector<uint8_t> after(rig.machine.display().pixels().begin(),
                                   rig.machine.display().pixels().end());
  EXPECT_TRUE(after == graph);
}

TEST(GraphicsDriverTest, TheGraphDrawsInColoursZeroAndOne) {
  Rig rig(EmulatedAdapter::kEga);
  rig.driver.DrawVerticalLine(5, 0, 10, 1);  // text mode: nothing
  EXPECT_EQ(rig.driver.ReadPixel(5, 5), 0);
  rig.driver.EnterGraphicsMode(GraphicsMode::kEga);
  rig.driver.DrawVerticalLine(5, 20, 10, 3);
  EXPECT_EQ(rig.driver.ReadPixel(5, 10), 1);
  EXPECT_EQ(rig.driver.ReadPixel(5, 20), 1);
  EXPECT_EQ(rig.driver.ReadPixel(5, 21), 0);
  rig.driver.DrawVerticalLine(5, 15, 15, 0);
  EXPECT_EQ(rig.driver.ReadPixel(5, 15), 0);
}

TEST(GraphicsDriverTest, TheBusyAndArrowPointers) {
  Rig rig(EmulatedAdapter::kVga);
  rig.driver.EnterGraphicsMode(GraphicsMode::kEga);
  rig.driver.ShowBusyPointer();
  const Mouse::GraphicsPointer busy = rig.machine.mouse().graphicsPointer();
  EXPECT_EQ(busy.shape, GraphicsDriver::kBusyPointer);
  EXPECT_EQ(busy.hotX, 7);
  EXPECT_EQ(busy.hotY, 7);
  rig.driver.ShowArrowPointer();
  EXPECT_EQ(rig.machine.mouse().graphicsPointer().shape, GraphicsDriver::kArrowPointer);
  EXPECT_EQ(rig.machine.mouse().graphicsPointer().hotX, 0);
}

TEST(GraphicsDriverTest, AClickInAGraphicsModeIsReportedInItsPixels) {
  Rig rig(EmulatedAdapter::kVga);
  rig.driver.EnterGraphicsMode(GraphicsMode::kEga);
  rig.machine.ClickMousePixelsAt(10 * kMs, 413, 287);
  rig.input.mouse().MouseShow();
  uint16_t buttons = 0;
  int x = 0;
  int y = 0;
  while (rig.machine.clock().NowNs() < 20 * kMs) {
    rig.input.mouse().MouseStatusPixels(buttons, x, y);
    if (buttons != 0) break;
    rig.machine.keyboard().WaitForHostEvent(rig.machine.clock(), kMs);
  }
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(x, 413);
  EXPECT_EQ(y, 287);
}

}  // namespace
}  // namespace vocamire
