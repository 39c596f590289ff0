#include "platform/devices/mouse.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/devices/keyboard.h"
#include "platform/headless_machine.h"

namespace vocamire {
namespace {

MouseEvent Press(int row, int column, uint8_t button = kMouseLeft) {
  return {MouseEvent::Action::kPress, button, button, column, row};
}
MouseEvent Release(int row, int column, uint8_t button = kMouseLeft) {
  return {MouseEvent::Action::kRelease, button, 0, column, row};
}

TEST(MouseTest, AClickWithinOneUpdateReadsAsHeldForThatUpdateOnly) {
  HeadlessMachine machine;
  Mouse& mouse = machine.mouse();
  machine.keys().Add(0, Press(2, 3));
  machine.keys().Add(0, Release(2, 4));
  mouse.Update();
  EXPECT_EQ(mouse.buttons(), kMouseLeft);
  EXPECT_EQ(mouse.column(), 4);  // where it was let go
  mouse.Update();
  EXPECT_EQ(mouse.buttons(), 0);
  // A press still held is held, not a click.
  machine.keys().Add(0, Press(2, 3, kMouseRight));
  mouse.Update();
  mouse.Update();
  EXPECT_EQ(mouse.buttons(), kMouseRight);
}

TEST(MouseTest, LimitsKeepThePointerInsideInEitherOrder) {
  HeadlessMachine machine;
  Mouse& mouse = machine.mouse();
  mouse.SetHorizontalLimits(200, 100);
  mouse.SetVerticalLimits(50, 10);
  EXPECT_EQ(mouse.x(), 200);  // moved in from the centre at once
  EXPECT_EQ(mouse.y(), 50);
  mouse.Apply(Press(1, 1));
  EXPECT_EQ(mouse.x(), 100);
  EXPECT_EQ(mouse.y(), 10);
  mouse.SetPosition(1000, -5);
  EXPECT_EQ(mouse.x(), 200);
  EXPECT_EQ(mouse.y(), 10);
  // Far-off host cells are no trouble either.
  mouse.Apply(Press(1 << 30, 1 << 30));
  EXPECT_EQ(mouse.x(), 200);
  EXPECT_EQ(mouse.y(), 50);
  mouse.Reset();
  mouse.SetPosition(639, 199);
  EXPECT_EQ(mouse.column(), 80);
  EXPECT_EQ(mouse.row(), 25);
}

TEST(MouseTest, AMouseThatIsNotThereReadsNoButtons) {
  HeadlessMachine::Options options;
  options.mousePresent = false;
  HeadlessMachine machine(std::move(options));
  Mouse& mouse = machine.mouse();
  machine.keys().Add(0, Press(2, 3));
  mouse.Update();
  EXPECT_EQ(mouse.buttons(), 0);
  EXPECT_EQ(mouse.buttonCount(), 0);
  mouse.Show();
  EXPECT_FALSE(mouse.shown());
}

TEST(MouseTest, ResetPutsBackWhatAProgramAsked) {
  HeadlessMachine machine;
  Mouse& mouse = machine.mouse();
  mouse.SetHorizontalLimits(0, 8);
  mouse.SetGraphicsPointer({8, 7, 7});
  mouse.SetTextPointer({1, 6, 7});
  mouse.SetDisplayPage(3);
  mouse.SetExclusionArea({0, 0, 639, 199});
  mouse.SetMickeyRatio(1, 1);
  mouse.SetMickeyRatio(0, 5);  // refused
  mouse.Show();
  mouse.Reset();
  EXPECT_FALSE(mouse.shown());
  EXPECT_EQ(mouse.x(), 320);
  EXPECT_EQ(mouse.graphicsPointer().shape, 1);
  EXPECT_EQ(mouse.textPointer().type, 0);
  EXPECT_EQ(mouse.displayPage(), 0);
  EXPECT_EQ(mouse.exclusionArea().right, -1);
  mouse.SetPosition(639, 0);
  EXPECT_EQ(mouse.x(), 639);
}

TEST(MouseTest, PixelPositionsOfAGraphicsScreenComeThroughWhole) {
  HeadlessMachine machine;
  Mouse& mouse = machine.mouse();
  mouse.SetScreenSize(640, 350);  // the EGA's mode
  mouse.Reset();
  EXPECT_EQ(mouse.x(), 320);
  EXPECT_EQ(mouse.y(), 168);  // the centre, on a whole cell
  machine.ClickMousePixelsAt(0, 637, 349);
  mouse.Update();
  EXPECT_EQ(mouse.x(), 637);
  EXPECT_EQ(mouse.y(), 349);
  EXPECT_EQ(mouse.TakePresses(kMouseLeft).y, 349);
  // The limits are the screen's: past its edge the pointer stops there.
  machine.ClickMousePixelsAt(0, 700, 500);
  mouse.Update();
  EXPECT_EQ(mouse.x(), 639);
  EXPECT_EQ(mouse.y(), 349);
  // Back on the text screen: the pointer moves inside again.
  mouse.SetScreenSize(Mouse::kScreenWidth, Mouse::kScreenHeight);
  EXPECT_EQ(mouse.y(), 199);
}

}  // namespace
}  // namespace vocamire
