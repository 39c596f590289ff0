#include "ui/input.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "platform/headless_machine.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

constexpr int64_t kMs = 1'000'000;

// A headless machine whose script ends with an interruption an hour on, so that a wait the
// script does not end fails its test instead of hanging it.
struct Rig {
  explicit Rig(bool mousePresent = true) : machine(Options(mousePresent)), input(machine) {
    machine.keys().Add(3'600'000 * kMs, InputEvent::Interrupt(SIGTERM));
    input.mouse().MouseReset(input.variables().mousePresent, input.variables().mouseButtonCount);
  }
  static HeadlessMachine::Options Options(bool mousePresent) {
    HeadlessMachine::Options options;
    options.mousePresent = mousePresent;
    return options;
  }
  // Lets virtual time reach an instant, as a screen busy drawing would.
  void At(int64_t instantNs) { machine.clock().AdvanceToNs(instantNs); }
  const InputVariables& vars() const { return input.variables(); }

  HeadlessMachine machine;
  Input input;
};

TEST(InputTest, MouseResetReportsTheDriver) {
  struct Case {
    bool present;
    int16_t mousePresent;
    uint16_t buttonCount;
  };
  for (const Case& c : {Case{true, -1, 2}, Case{false, 0, 0}}) {
    SCOPED_TRACE(c.present);
    Rig rig(c.present);
    EXPECT_EQ(rig.vars().mousePresent, c.mousePresent);
    EXPECT_EQ(rig.vars().mouseButtonCount, c.buttonCount);
    EXPECT_EQ(rig.input.mouse().driverPresent(), c.present);
    EXPECT_FALSE(rig.input.mouse().pointerShown());
  }
}

TEST(InputTest, AButtonDownGivesThePointersCellOrPixel) {
  struct Case {
    int row, column;
    uint8_t button;
    PositionForm form;
    uint16_t scanCode, charCode, leftButton, rightButton;
  };
  const Case cases[] = {
      {1, 1, kMouseLeft, PositionForm::kTextCells, 1, 1, 1, 0},  // the top-left cell
      {1, 1, kMouseLeft, PositionForm::kPixels, 0, 0, 1, 0},
      {25, 80, kMouseRight, PositionForm::kTextCells, 80, 25, 0, 2},
      {25, 80, kMouseRight, PositionForm::kPixels, 632, 192, 0, 2},
      {12, 40, kMouseMiddle, PositionForm::kTextCells, 0, 0, 0, 0},  // a two-button driver
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    Rig rig;
    rig.machine.PressMouseAt(10 * kMs, c.row, c.column, c.button);
    rig.At(10 * kMs);
    rig.input.PollInput(c.form);
    EXPECT_EQ(rig.vars().scanCode, c.scanCode);
    EXPECT_EQ(rig.vars().charCode, c.charCode);
    EXPECT_EQ(rig.vars().leftButton, c.leftButton);
    EXPECT_EQ(rig.vars().rightButton, c.rightButton);
    EXPECT_EQ(rig.vars().mouseButtons, c.leftButton | c.rightButton);
  }
}

TEST(InputTest, AKeyWhileAButtonIsHeldIsReportedAndTheButtonsReadZeroUntilItIsTaken) {
  Rig rig;
  rig.machine.PressMouseAt(0, 5, 10);
  rig.machine.PressKeyAt(20 * kMs, 0x15, 'y');
  rig.At(10 * kMs);
  rig.input.PollInput();
  EXPECT_EQ(rig.vars().leftButton, 1);
  EXPECT_EQ(rig.vars().scanCode, 10);
  EXPECT_EQ(rig.vars().charCode, 5);

  rig.At(20 * kMs);
  for (int look = 0; look < 2; ++look) {  // the poll leaves the key where it is
    rig.input.PollInput();
    EXPECT_EQ(rig.vars().scanCode, 0x15);
    EXPECT_EQ(rig.vars().charCode, 'y');
    EXPECT_EQ(rig.vars().leftButton, 0);
    EXPECT_EQ(rig.vars().mouseButtons, 0);
  }
  std::string keyText;
  rig.input.ReadInput(keyText);
  EXPECT_EQ(keyText, "y");
  rig.input.PollInput();
  EXPECT_EQ(rig.vars().leftButton, 1);
  EXPECT_EQ(rig.vars().scanCode, 10);
}

TEST(InputTest, WithoutAMouseTheButtonsAlwaysReadZeroAndMouseCallsDoNothing) {
  Rig rig(false);
  rig.machine.PressMouseAt(0, 3, 3);
  rig.At(10 * kMs);
  rig.input.PollInput();
  EXPECT_EQ(rig.vars().mouseButtons, 0);
  EXPECT_EQ(rig.vars().scanCode, 0);
  MouseLayer& mouse = rig.input.mouse();
  mouse.MouseShow();
  EXPECT_FALSE(mouse.pointerShown());
  uint16_t buttons = 7;
  int row = -1;
  int column = -1;
  mouse.MouseStatus(buttons, row, column);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(column, -1);
  int count = -1;
  mouse.MouseButtonPress(0, count, row, column);
  int across = -1;
  int down = -1;
  mouse.MouseMotion(across, down);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(across, -1);
  EXPECT_EQ(down, -1);
}

TEST(InputTest, ReadInputTakesTheKeyAsTheKeyboardDeliversIt) {
  struct Case {
    const char* name;
    uint8_t scanCode, charCode;
    uint16_t reportedScan, reportedChar;
    std::string keyText;
  };
  const Case cases[] = {
      {"a letter", 0x1E, 'a', 0x1E, 'a', "a"},
      {"Enter", 0x1C, '\r', 0x1C, '\r', "\r"},
      {"keypad Enter", 0xE0, '\r', 0x1C, '\r', "\r"},
      {"Right", 0x4D, 0, 0x4D, 0, std::string("\0\x4D", 2)},
      {"the additional Right", 0x4D, 0xE0, 0x4D, 0, std::string("\0\x4D", 2)},
      {"Ctrl+Break", 0, 0, 0x46, 0, std::string("\0\x46", 2)},
      {"F11 by its make code", 0x57, 0, 0x85, 0, std::string("\0\x85", 2)},
      {"F12 by the buffer's code", 0x86, 0, 0x86, 0, std::string("\0\x86", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.machine.PressKeyAt(0, c.scanCode, c.charCode);
    std::string keyText = "old";
    rig.input.ReadInput(keyText);
    EXPECT_EQ(keyText, c.keyText);
    EXPECT_EQ(rig.vars().scanCode, c.reportedScan);
    EXPECT_EQ(rig.vars().charCode, c.reportedChar);
    EXPECT_FALSE(rig.machine.keyboard().HasKey());
  }
}

TEST(InputTest, ReadInputTakesNothingWhileAButtonIsDownOrNoKeyWaits) {
  Rig rig;
  std::string keyText = "old";
  rig.input.ReadInput(keyText);
  EXPECT_EQ(keyText, "");
  EXPECT_EQ(rig.vars().scanCode, 0);
  rig.machine.PressMouseAt(0, 2, 2);
  rig.At(1);
  rig.input.ReadInput(keyText);
  EXPECT_EQ(keyText, "");
  EXPECT_EQ(rig.vars().leftButton, 1);
}

TEST(InputTest, WaitKeyIgnoresF11AndF12AndEndsOnAKey) {
  Rig rig;
  rig.machine.PressKeyAt(100 * kMs, 0x57, 0);  // F11
  rig.machine.PressKeyAt(200 * kMs, 0x86, 0);  // F12
  rig.machine.PressKeyAt(2000 * kMs, 0x15, 'y');
  rig.input.WaitKey();
  EXPECT_EQ(rig.vars().scanCode, 0x15);
  EXPECT_EQ(rig.vars().charCode, 'y');
  EXPECT_FALSE(rig.machine.keyboard().HasKey());
  EXPECT_FALSE(rig.input.mouse().pointerShown());
  EXPECT_EQ(rig.input.interrupted(), 0);
  // It rested until the key came, not a rest longer.
  EXPECT_GE(rig.machine.clock().NowNs(), 2000 * kMs);
  EXPECT_LT(rig.machine.clock().NowNs(), 2000 * kMs + Input::kRestNs);
}

TEST(InputTest, WaitKeyEndsOnALeftClickWithThePointersCell) {
  Rig rig;
  rig.machine.PressKeyAt(100 * kMs, 0x85, 0);  // F11
  rig.machine.ClickMouseAt(500 * kMs, 3, 7);
  rig.input.WaitKey();
  EXPECT_EQ(rig.vars().scanCode, 7);
  EXPECT_EQ(rig.vars().charCode, 3);
  EXPECT_EQ(rig.vars().leftButton, 1);
  EXPECT_FALSE(rig.input.mouse().pointerShown());
  // The button is still down; the release ends WaitMouseRelease when it comes.
  rig.input.WaitMouseRelease();
  EXPECT_EQ(rig.vars().mouseButtons, 0);
  EXPECT_GE(rig.machine.clock().NowNs(), 600 * kMs);
}

TEST(InputTest, WaitKeySeesAClickQuickerThanItsLooks) {
  Rig rig;
  rig.machine.ClickMouseAt(500 * kMs, 4, 9, kMouseLeft, 1);
  rig.At(600 * kMs);  // press and release have both come before the first look
  rig.input.WaitKey();
  EXPECT_EQ(rig.vars().leftButton, 1);
  EXPECT_EQ(rig.vars().scanCode, 9);
  EXPECT_EQ(rig.vars().charCode, 4);
  rig.input.PollInput();
  EXPECT_EQ(rig.vars().mouseButtons, 0);
}

TEST(InputTest, WaitKeyTakesARightButtonForEsc) {
  Rig rig;
  rig.machine.ClickMouseAt(50 * kMs, 10, 20, kMouseRight);
  rig.input.WaitKey();
  EXPECT_EQ(rig.vars().scanCode, key_codes::kEsc);
  EXPECT_EQ(rig.vars().rightButton, 2);
}

TEST(InputTest, AnInterruptionEndsTheWaitsAsEsc) {
  Rig rig;
  rig.machine.PressMouseAt(0, 1, 1);
  rig.machine.keys().Add(300 * kMs, InputEvent::Interrupt(SIGINT));
  rig.At(1);
  rig.input.WaitMouseRelease();  // the button is never released
  EXPECT_EQ(rig.input.interrupted(), SIGINT);
  rig.machine.ReleaseMouseAt(400 * kMs, 1, 1);
  rig.At(500 * kMs);
  rig.input.WaitMouseRelease();
  rig.input.WaitKey();
  EXPECT_EQ(rig.vars().scanCode, key_codes::kEsc);
  EXPECT_EQ(rig.vars().charCode, 0x1B);
  EXPECT_EQ(rig.vars().mouseButtons, 0);
  EXPECT_LT(rig.machine.clock().NowNs(), 600 * kMs);
}

TEST(MouseLayerTest, ShowAndHideActOnAChangeOnly) {
  Rig rig;
  MouseLayer& mouse = rig.input.mouse();
  mouse.MouseShow();
  mouse.MouseShow();
  EXPECT_TRUE(mouse.pointerShown());
  EXPECT_TRUE(rig.machine.mouse().shown());
  mouse.MouseHide();
  EXPECT_FALSE(mouse.pointerShown());
  EXPECT_FALSE(rig.machine.mouse().shown());
  mouse.MouseHide();
  EXPECT_FALSE(rig.machine.mouse().shown());
  mouse.MouseShow();
  int16_t present = 0;
  uint16_t buttons = 0;
  mouse.MouseReset(present, buttons);  // the reset hides it
  EXPECT_FALSE(mouse.pointerShown());
  EXPECT_FALSE(rig.machine.mouse().shown());
}

TEST(MouseLayerTest, PositionsInCellsAndPixels) {
  Rig rig;
  MouseLayer& mouse = rig.input.mouse();
  mouse.MouseSetPosition(4, 10);
  uint16_t buttons = 9;
  int x = 0;
  int y = 0;
  mouse.MouseStatusPixels(buttons, x, y);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(x, 72);
  EXPECT_EQ(y, 24);
  mouse.MouseSetPositionPixels(639, 199);
  int row = 0;
  int column = 0;
  mouse.MouseStatus(buttons, row, column);
  EXPECT_EQ(row, 25);
  EXPECT_EQ(column, 80);
  // The limits keep the pointer inside, the host's positions included.
  mouse.MouseLimits(5, 20, 3, 10);
  mouse.MouseStatus(buttons, row, column);
  EXPECT_EQ(row, 10);
  EXPECT_EQ(column, 20);
  rig.machine.PressMouseAt(0, 1, 1);
  rig.At(1);
  mouse.MouseStatus(buttons, row, column);
  EXPECT_EQ(buttons, kMouseLeft);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(column, 5);
}

TEST(MouseLayerTest, ButtonPressesAndReleasesAreCountedUntilAsked) {
  Rig rig;
  MouseLayer& mouse = rig.input.mouse();
  rig.machine.ClickMouseAt(0, 2, 3, kMouseLeft, 10 * kMs);
  rig.machine.ClickMouseAt(20 * kMs, 6, 7, kMouseLeft, 10 * kMs);
  rig.machine.ClickMouseAt(40 * kMs, 8, 9, kMouseRight, 10 * kMs);
  rig.At(100 * kMs);
  int count = 0;
  int row = 0;
  int column = 0;
  mouse.MouseButtonPress(0, count, row, column);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(row, 6);
  EXPECT_EQ(column, 7);
  mouse.MouseButtonPress(0, count, row, column);
  EXPECT_EQ(count, 0);
  int x = 0;
  int y = 0;
  mouse.MouseButtonReleasePixels(1, count, x, y);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(x, 64);
  EXPECT_EQ(y, 56);
}

TEST(MouseLayerTest, PointerShapesAndTheRestAreKeptForTheWindow) {
  Rig rig;
  MouseLayer& mouse = rig.input.mouse();
  const Mouse& device = rig.machine.mouse();
  mouse.MousePointerShape(8, 7, 7);
  EXPECT_EQ(device.graphicsPointer().shape, 8);
  EXPECT_EQ(device.graphicsPointer().hotX, 7);
  for (int shape : {0, 9, -1}) {
    mouse.MousePointerShape(shape, 1, 1);
    EXPECT_EQ(device.graphicsPointer().shape, 8) << shape;
  }
  mouse.MouseTextPointer(1, 6, 7);
  EXPECT_EQ(device.textPointer().type, 1);
  EXPECT_EQ(device.textPointer().pointerMask, 7);
  mouse.MouseDisplayPage(2);
  EXPECT_EQ(device.displayPage(), 2);

  // The exclusion area hides the pointer while it is inside, until the next show.
  mouse.MouseShow();
  mouse.MouseSetPosition(5, 5);
  mouse.MouseExclusionArea(4, 4, 6, 6);
  EXPECT_FALSE(device.PointerVisible());
  mouse.MouseSetPosition(5, 7);
  EXPECT_TRUE(device.PointerVisible());
  mouse.MouseSetPosition(5, 5);
  mouse.MouseHide();
  mouse.MouseShow();
  EXPECT_TRUE(device.PointerVisible());
}

TEST(MouseLayerTest, MotionInMickeys) {
  Rig rig;
  MouseLayer& mouse = rig.input.mouse();
  rig.machine.DragMouseAt(0, 10, 10);
  rig.machine.DragMouseAt(1 * kMs, 12, 15);  // 5 cells across, 2 down
  rig.At(2 * kMs);
  int across = 0;
  int down = 0;
  mouse.MouseMotion(across, down);
  EXPECT_EQ(across, 40);  // 8 mickeys per 8 pixels
  EXPECT_EQ(down, 32);    // 16 per 8 pixels
  mouse.MouseMotion(across, down);
  EXPECT_EQ(across, 0);
  mouse.MouseSpeed(4, 4);
  rig.machine.DragMouseAt(3 * kMs, 12, 14);
  rig.At(3 * kMs);
  mouse.MouseMotion(across, down);
  EXPECT_EQ(across, -4);
  EXPECT_EQ(down, 0);
}

TEST(FindZoneTest, TheFirstZoneHoldingTheCell) {
  // Zone 0 unused, as callers leave it; zone 2 overlaps zone 1's right end.
  const uint16_t rows[] = {0x0000, 0x0305, 0x0404, 0x0A0A};
  const uint16_t columns[] = {0x0000, 0x0A14, 0x1419, 0x0150};
  struct Case {
    int row, column, zoneCount, zone;
  };
  const Case cases[] = {
      {4, 15, 4, 1},  {3, 10, 4, 1},  {5, 20, 4, 1}, {4, 20, 4, 1},  // first match wins
      {4, 21, 4, 2},  {4, 25, 4, 2},  {4, 26, 4, 0}, {10, 1, 4, 3},  {10, 80, 4, 3},
      {10, 81, 4, 0}, {2, 15, 4, 0},  {6, 15, 4, 0}, {10, 40, 3, 0},  // past the count
      {10, 40, 9, 3},  // a count past the tables looks at what they hold
      {4, 15, 0, 0},  {4, 15, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column) + " of " +
                 std::to_string(c.zoneCount));
    EXPECT_EQ(FindZone(c.row, c.column, c.zoneCount, rows, columns), c.zone);
  }
}

}  // namespace
}  // namespace vocamire
