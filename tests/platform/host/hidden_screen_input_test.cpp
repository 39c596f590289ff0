#include "platform/host/hidden_screen_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vocamire {
namespace {

using Verdict = HiddenScreenInput::Verdict;
using Action = MouseEvent::Action;

constexpr int64_t kMs = 1'000'000;

InputEvent Key(uint8_t scan, uint8_t character, bool released = false) {
  return KeyEvent{scan, character, released, 0};
}
InputEvent Mouse(Action action, uint8_t button, uint8_t buttons) {
  MouseEvent mouse;
  mouse.action = action;
  mouse.button = button;
  mouse.buttons = buttons;
  mouse.column = 40;
  mouse.row = 12;
  return mouse;
}

const char* Name(Verdict verdict) {
  switch (verdict) {
    case Verdict::kPass:
      return "pass";
    case Verdict::kDrop:
      return "drop";
    case Verdict::kDropWithBeep:
      return "drop with a beep";
  }
  return "?";
}

// One event, first of all.
TEST(HiddenScreenInputTest, WhatPassesAScreenShownOrHidden) {
  struct Case {
    const char* name;
    InputEvent event;
    Verdict shown;
    Verdict hidden;
  };
  const std::vector<Case> cases = {
      {"Enter", Key(0x1C, 13), Verdict::kPass, Verdict::kDropWithBeep},
      {"Y", Key(0x15, 'y'), Verdict::kPass, Verdict::kDropWithBeep},
      {"Esc", Key(0x01, 27), Verdict::kPass, Verdict::kDropWithBeep},
      {"F1", Key(0x3B, 0), Verdict::kPass, Verdict::kDropWithBeep},
      {"Ctrl alone", Key(0x1D, 0), Verdict::kPass, Verdict::kDrop},
      {"left Shift alone", Key(0x2A, 0), Verdict::kPass, Verdict::kDrop},
      {"a key's release", Key(0x1C, 0, true), Verdict::kPass, Verdict::kPass},
      {"the interruption", InputEvent::Interrupt(2), Verdict::kPass, Verdict::kPass},
      {"a left click", Mouse(Action::kPress, kMouseLeft, kMouseLeft), Verdict::kPass,
       Verdict::kDropWithBeep},
      {"a right click", Mouse(Action::kPress, kMouseRight, kMouseRight), Verdict::kPass,
       Verdict::kDropWithBeep},
      {"a move", Mouse(Action::kMove, 0, 0), Verdict::kPass, Verdict::kDrop},
      {"a drag", Mouse(Action::kDrag, 0, kMouseLeft), Verdict::kPass, Verdict::kDrop},
      {"a release of a button pressed before", Mouse(Action::kRelease, kMouseLeft, 0),
       Verdict::kPass, Verdict::kPass},
  };
  for (const Case& c : cases) {
    for (const bool shown : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (shown ? ", shown" : ", hidden"));
      HiddenScreenInput input;
      InputEvent event = c.event;
      const Verdict verdict = input.Judge(event, shown, 1'000 * kMs);
      EXPECT_STREQ(Name(verdict), Name(shown ? c.shown : c.hidden));
    }
  }
}

// A button pressed on a hidden screen does not exist for the program: its release is dropped
// even once the screen is back, and the actions shown meanwhile do not hold it.
TEST(HiddenScreenInputTest, AButtonPressedWhileHiddenIsNotHeldForTheProgram) {
  HiddenScreenInput input;
  InputEvent press = Mouse(Action::kPress, kMouseLeft, kMouseLeft);
  EXPECT_EQ(input.Judge(press, false, 0), Verdict::kDropWithBeep);
  InputEvent drag = Mouse(Action::kDrag, 0, kMouseLeft);
  ASSERT_EQ(input.Judge(drag, true, 10 * kMs), Verdict::kPass);
  EXPECT_EQ(drag.mouse.buttons, 0);
  InputEvent right = Mouse(Action::kPress, kMouseRight, kMouseLeft | kMouseRight);
  ASSERT_EQ(input.Judge(right, true, 20 * kMs), Verdict::kPass);
  EXPECT_EQ(right.mouse.buttons, kMouseRight);
  InputEvent release = Mouse(Action::kRelease, kMouseLeft, kMouseRight);
  EXPECT_EQ(input.Judge(release, true, 30 * kMs), Verdict::kDrop);
  // Once it is up, a new press is the program's again.
  InputEvent again = Mouse(Action::kPress, kMouseLeft, kMouseLeft | kMouseRight);
  ASSERT_EQ(input.Judge(again, true, 40 * kMs), Verdict::kPass);
  EXPECT_EQ(again.mouse.buttons, kMouseLeft | kMouseRight);
}

// A button the program saw go down is let go on a hidden screen: the release passes, or the
// program would wait for it for ever (a message box waits until every button is up).
TEST(HiddenScreenInputTest, AButtonPressedWhileShownIsReleasedWhileHidden) {
  HiddenScreenInput input;
  InputEvent press = Mouse(Action::kPress, kMouseRight, kMouseRight);
  ASSERT_EQ(input.Judge(press, true, 0), Verdict::kPass);
  InputEvent left = Mouse(Action::kPress, kMouseLeft, kMouseLeft | kMouseRight);
  EXPECT_EQ(input.Judge(left, false, 10 * kMs), Verdict::kDropWithBeep);
  InputEvent release = Mouse(Action::kRelease, kMouseRight, kMouseLeft);
  ASSERT_EQ(input.Judge(release, false, 20 * kMs), Verdict::kPass);
  EXPECT_EQ(release.mouse.buttons, 0) << "the left button is not the program's";
}

TEST(HiddenScreenInputTest, APasteIntoAHiddenScreenBeepsOnce) {
  HiddenScreenInput input;
  std::vector<std::string> heard;
  for (int64_t atMs : {1'000, 1'001, 1'100, 1'249, 1'250, 1'260, 2'000}) {
    InputEvent key = Key(0x1E, 'a');
    heard.push_back(Name(input.Judge(key, false, atMs * kMs)));
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"drop with a beep", "drop", "drop", "drop",
                                             "drop with a beep", "drop", "drop with a beep"}));
}

}  // namespace
}  // namespace vocamire
