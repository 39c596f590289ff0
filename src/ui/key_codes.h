#pragma once

#include <cstdint>

namespace vocamire {

// The scan codes the workbench's screens test, as the keyboard poll reports them in
// `scanCode` (the BIOS's codes: F11 and F12 as its buffer holds them).
namespace key_codes {
constexpr uint8_t kEsc = 0x01;
constexpr uint8_t kTopRow1 = 0x02;  // 1 to 4 on the top row: 0x02 to 0x05
constexpr uint8_t kTopRow4 = 0x05;
constexpr uint8_t kBackspace = 0x0E;
constexpr uint8_t kTab = 0x0F;  // Tab with character 9, Shift+Tab with none
constexpr uint8_t kY = 0x15;
constexpr uint8_t kEnter = 0x1C;  // keypad Enter too, once read
constexpr uint8_t kF = 0x21;
constexpr uint8_t kC = 0x2E;
constexpr uint8_t kL = 0x26;
constexpr uint8_t kN = 0x31;
constexpr uint8_t kF2 = 0x3C;
constexpr uint8_t kCtrlBreak = 0x46;  // reported instead of an all-zero key
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kPageUp = 0x49;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kPageDown = 0x51;
constexpr uint8_t kInsert = 0x52;
constexpr uint8_t kDelete = 0x53;
constexpr uint8_t kCtrlLeft = 0x73;
constexpr uint8_t kCtrlRight = 0x74;
constexpr uint8_t kCtrlEnd = 0x75;
constexpr uint8_t kCtrlHome = 0x77;
constexpr uint8_t kLeftClickEndsEdit = 0x80;  // a field edit ended by a left click
constexpr uint8_t kF11 = 0x85;
constexpr uint8_t kF12 = 0x86;
// The prefix the BIOS gives as the scan code of keypad Enter (character 13).
constexpr uint8_t kKeypadPrefix = 0xE0;
}  // namespace key_codes

}  // namespace vocamire
