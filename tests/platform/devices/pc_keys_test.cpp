// The BIOS keys of the PC keyboard's own make codes, as the window delivers them.
#include <gtest/gtest.h>

#include "platform/devices/input_event.h"
#include "platform/devices/terminal_input_decoder.h"

namespace vocamire {
namespace {

TEST(PcKeysTest, MakeCodesGiveTheBiosKeysWithTheShiftFlagsHeld) {
  struct Case {
    const char* name;
    uint8_t make;
    bool extended;
    bool released;
    uint8_t flags;
    bool found;
    KeyEvent expected;
  };
  constexpr uint8_t kShiftL = kLeftShiftHeld;
  constexpr uint8_t kShiftR = kRightShiftHeld;
  const Case cases[] = {
      {"a", 0x1E, false, false, 0, true, {0x1E, 'a', false, 0}},
      {"right Shift+a", 0x1E, false, false, kShiftR, true, {0x1E, 'A', false, kShiftR}},
      {"Caps Lock a", 0x1E, false, false, kCapsLockOn, true, {0x1E, 'A', false, kCapsLockOn}},
      {"Caps Lock Shift+a",
       0x1E,
       false,
       false,
       kCapsLockOn | kShiftL,
       true,
       {0x1E, 'a', false, kCapsLockOn | kShiftL}},
      {"Caps Lock 1", 0x02, false, false, kCapsLockOn, true, {0x02, '1', false, kCapsLockOn}},
      {"Shift+1", 0x02, false, false, kShiftL, true, {0x02, '!', false, kShiftL}},
      {"Ctrl+c", 0x2E, false, false, kCtrlHeld, true, {0x2E, 0x03, false, kCtrlHeld}},
      {"Alt+x", 0x2D, false, false, kAltHeld, true, {0x2D, 0, false, kAltHeld}},
      {"Alt+1", 0x02, false, false, kAltHeld, true, {0x78, 0, false, kAltHeld}},
      {"Ctrl+1 gives nothing", 0x02, false, false, kCtrlHeld, false, {}},
      {"Esc", 0x01, false, false, 0, true, {0x01, 0x1B, false, 0}},
      {"Ctrl+Esc", 0x01, false, false, kCtrlHeld, true, {0x01, 0x1B, false, kCtrlHeld}},
      {"Enter", 0x1C, false, false, 0, true, {0x1C, 0x0D, false, 0}},
      {"keypad Enter", 0x1C, true, false, 0, true, {0xE0, 0x0D, false, 0}},
      {"keypad /", 0x35, true, false, 0, true, {0xE0, '/', false, 0}},
      {"F1", 0x3B, false, false, 0, true, {0x3B, 0, false, 0}},
      {"Shift+F1", 0x3B, false, false, kShiftL, true, {0x54, 0, false, kShiftL}},
      {"F11", 0x57, false, false, 0, true, {0x85, 0, false, 0}},
      {"F12", 0x58, false, false, 0, true, {0x86, 0, false, 0}},
      {"grey Home", 0x47, true, false, kNumLockOn, true, {0x47, 0, false, kNumLockOn}},
      {"Ctrl+grey Left", 0x4B, true, false, kCtrlHeld, true, {0x73, 0, false, kCtrlHeld}},
      {"keypad 7, Num Lock", 0x47, false, false, kNumLockOn, true, {0x47, '7', false, kNumLockOn}},
      {"keypad 7, Num Lock and Shift",
       0x47,
       false,
       false,
       kNumLockOn | kShiftL,
       true,
       {0x47, 0, false, kNumLockOn | kShiftL}},
      {"keypad . without Num Lock: Del", 0x53, false, false, 0, true, {0x53, 0, false, 0}},
      {"keypad -", 0x4A, false, false, kNumLockOn, true, {0x4A, '-', false, kNumLockOn}},
      {"Insert", 0x52, true, false, 0, true, {0x52, 0, false, 0}},
      {"left Shift itself", 0x2A, false, false, kShiftL, true, {0x2A, 0, false, kShiftL}},
      {"right Ctrl itself", 0x1D, true, false, kCtrlHeld, true, {0x1D, 0, false, kCtrlHeld}},
      {"release of a", 0x1E, false, true, 0, true, {0x1E, 0, true, 0}},
      {"release of Ctrl", 0x1D, false, true, 0, true, {0x1D, 0, true, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyEvent event;
    ASSERT_EQ(KeyForMakeCode(c.make, c.extended, c.released, c.flags, event), c.found);
    if (!c.found) continue;
    EXPECT_EQ(event.scanCode, c.expected.scanCode);
    EXPECT_EQ(event.charCode, c.expected.charCode);
    EXPECT_EQ(event.released, c.expected.released);
    EXPECT_EQ(event.shiftFlags, c.expected.shiftFlags);
  }
}

}  // namespace
}  // namespace vocamire
