// The host keyboard's keys on the PC's: positions to set-1 make codes, modifiers to flags.
#include "platform/sdl/scan_codes.h"

#include <gtest/gtest.h>

#include "platform/devices/input_event.h"

namespace vocamire {
namespace {

TEST(ScanCodesTest, KeysTakeTheirPlacesOnThePcKeyboard) {
  struct Case {
    SDL_Scancode scancode;
    bool found;
    PcKey key;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, true, {0x01, false}},  {SDL_SCANCODE_A, true, {0x1E, false}},
      {SDL_SCANCODE_Y, true, {0x15, false}},       {SDL_SCANCODE_Z, true, {0x2C, false}},
      {SDL_SCANCODE_0, true, {0x0B, false}},       {SDL_SCANCODE_RETURN, true, {0x1C, false}},
      {SDL_SCANCODE_KP_ENTER, true, {0x1C, true}}, {SDL_SCANCODE_F10, true, {0x44, false}},
      {SDL_SCANCODE_F11, true, {0x57, false}},     {SDL_SCANCODE_F12, true, {0x58, false}},
      {SDL_SCANCODE_LEFT, true, {0x4B, true}},     {SDL_SCANCODE_KP_4, true, {0x4B, false}},
      {SDL_SCANCODE_DELETE, true, {0x53, true}},   {SDL_SCANCODE_KP_PERIOD, true, {0x53, false}},
      {SDL_SCANCODE_RCTRL, true, {0x1D, true}},    {SDL_SCANCODE_LCTRL, true, {0x1D, false}},
      {SDL_SCANCODE_RSHIFT, true, {0x36, false}},  {SDL_SCANCODE_KP_DIVIDE, true, {0x35, true}},
      {SDL_SCANCODE_PRINTSCREEN, false, {}},       {SDL_SCANCODE_F13, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
    PcKey key;
    ASSERT_EQ(PcKeyOf(c.scancode, key), c.found);
    if (!c.found) continue;
    EXPECT_EQ(key.makeCode, c.key.makeCode);
    EXPECT_EQ(key.extended, c.key.extended);
  }
}

TEST(ScanCodesTest, ModifiersBecomeTheBiosShiftFlags) {
  EXPECT_EQ(ShiftFlagsOf(KMOD_NONE), 0);
  EXPECT_EQ(ShiftFlagsOf(KMOD_LSHIFT), kLeftShiftHeld);
  EXPECT_EQ(ShiftFlagsOf(KMOD_RSHIFT), kRightShiftHeld);
  EXPECT_EQ(ShiftFlagsOf(KMOD_RCTRL | KMOD_LALT), kCtrlHeld | kAltHeld);
  EXPECT_EQ(ShiftFlagsOf(KMOD_CAPS | KMOD_NUM | KMOD_SCROLL),
            kCapsLockOn | kNumLockOn | kScrollLockOn);
}

}  // namespace
}  // namespace vocamire
