#pragma once

#include <cstdint>
#include <vector>

#include "platform/devices/display.h"

namespace vocamire {

class FontSet;
class Mouse;

// One picture of the display as a monitor of its adapter shows it, pixel by pixel: colours as
// 0xRRGGBB.
struct RasterFrame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row after row
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool operator==(const RasterFrame&) const = default;
};

// What changes with time alone: blinking characters and the cursor. The VGA toggles blinking
// characters every 16 frames of 70 Hz and the cursor every 8.
struct RasterPhase {
  static constexpr int64_t kBlinkHalfPeriodNs = 228'571'429;
  static constexpr int64_t kCursorHalfPeriodNs = 114'285'714;
  bool blinkShown = true;
  bool cursorShown = true;
  // The phase at a time of a monotonic clock, and how long until it next changes.
  static RasterPhase At(int64_t nowNs);
  static int64_t UntilChangeNs(int64_t nowNs);
  bool operator==(const RasterPhase&) const = default;
};

// The character cell of an adapter's text mode: 9 x 16 on the VGA (720 x 400), 8 x 14 on the
// EGA (640 x 350), 8 x 8 on the CGA (640 x 200), 9 x 14 on the monochrome adapters (720 x 350).
struct CellSize {
  int width = 8;
  int height = 8;
};
CellSize TextCellSize(EmulatedAdapter adapter);

// Draws the display into frame (resized to fit), as its adapter shows it:
// - text mode: page 0's cells with the glyphs of the adapter's cell size from fonts (a cell
//   without one shows its background), in the VGA's colours or, on a monochrome adapter, its
//   greys (underline, reverse, bright), blinking characters by the phase (the PC's setting:
//   the blink bit blinks), the BIOS cursor by its shape; and, where mouse is given and shows
//   its pointer, the text pointer: the cell under it ANDed with the screen mask and XORed with
//   the pointer mask (character in the low byte, attribute in the high), or for the hardware
//   pointer the scan lines the masks give, inverted.
// - a graphics mode: the pixels (Hercules and CGA: 0 black, 1 white; EGA: the default palette),
//   and the mouse's graphics pointer shape at its hot spot.
// The display's written cells must have been drawn first (Display::DrawWrittenCells).
void RasterizeDisplay(const Display& display, const Mouse* mouse, const FontSet* fonts,
                      RasterPhase phase, RasterFrame& frame);

// Everything RasterizeDisplay's picture depends on but the fonts, as bytes: what tells a
// presenter that nothing changed without drawing the picture again.
void RasterInputs(const Display& display, const Mouse* mouse, RasterPhase phase,
                  std::vector<uint8_t>& bytes);

}  // namespace vocamire
