#pragma once

#include <array>
#include <cstdint>

namespace vocamire {

// The VGA's sixteen colours exactly as its default palette shows them (also the EGA's default
// palette and the CGA's sixteen text colours).
struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};
inline constexpr std::array<Rgb, 16> kVgaPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The colours and underline a text cell is drawn with: palette indices 0 to 15.
struct CellPen {
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool underline = false;
  bool operator==(const CellPen&) const = default;
};

// How a display shows attributes.
struct AttributeStyle {
  // A monochrome adapter's attributes: grey or bright on black, reverse (0x70), underline
  // (foreground 1), invisible (foreground 0).
  bool monochrome = false;
  // The blink bit blinks the character (the PC's usual setting) instead of brightening the
  // background; blinkShown is the phase that shows blinking characters.
  bool blink = false;
};

// The pen of one attribute byte.
CellPen PenOfAttribute(uint8_t attribute, const AttributeStyle& style, bool blinkShown);

}  // namespace vocamire
