#pragma once

#include <array>
#include <cstdint>

namespace vocamire {

// A graphics-mode mouse pointer as the mouse driver draws it: each of the 16 x 16 pixels
// under the pointer is ANDed with the screen mask and then XORed with the pointer mask (the
// leftmost pixel of a row in bit 15). Screen 1 and pointer 0 leave the pixel as it is;
// screen 0 and pointer 0 make it black, screen 0 and pointer 1 white.
struct PointerShape {
  std::array<uint16_t, 16> screenMask{};
  std::array<uint16_t, 16> pointerMask{};
};

// The eight built-in shapes by number: 1 the usual arrow, 2 an arrow pointing up, 3 a
// horizontal arrow, 4 a check mark, 5 a pointing hand, 6 a diagonal cross, 7 a cross-hair,
// 8 the hourglass. Any other number gives the arrow.
const PointerShape& BuiltInPointerShape(int number);

}  // namespace vocamire
