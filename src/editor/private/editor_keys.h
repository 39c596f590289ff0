#pragma once

#include <cstdint>

#include "ui/key_codes.h"

namespace vocamire {

// The scan codes the editors test beyond the workbench's common ones (ui/key_codes.h): the
// letters of their commands, digits, Tab, Space and F1, as the PC keyboard gives them.
namespace editor_keys {
// The common ones the editors use by the same names.
using key_codes::kC;
using key_codes::kL;
using key_codes::kN;
using key_codes::kTab;
constexpr uint8_t kDigit1 = 0x02;  // 1 to 9 on the top row: 0x02 to 0x0A
constexpr uint8_t kDigit0 = 0x0B;
constexpr uint8_t kE = 0x12;
constexpr uint8_t kR = 0x13;
constexpr uint8_t kT = 0x14;
constexpr uint8_t kU = 0x16;
constexpr uint8_t kP = 0x19;
constexpr uint8_t kA = 0x1E;
constexpr uint8_t kD = 0x20;
constexpr uint8_t kG = 0x22;
constexpr uint8_t kM = 0x32;
constexpr uint8_t kSpace = 0x39;
constexpr uint8_t kF1 = 0x3B;
// Ctrl+Enter gives the line feed character with Enter's scan code; a terminal that reports no
// modifiers with Enter sends it for Ctrl+Enter too (or for Ctrl+J).
constexpr uint8_t kLineFeed = 0x0A;
}  // namespace editor_keys

// The digit a top-row key gives (0 to 9), or -1 for another key.
constexpr int TopRowDigit(uint8_t scanCode) {
  if (scanCode >= editor_keys::kDigit1 && scanCode <= editor_keys::kDigit1 + 8) {
    return scanCode - editor_keys::kDigit1 + 1;
  }
  return scanCode == editor_keys::kDigit0 ? 0 : -1;
}

}  // namespace vocamire
