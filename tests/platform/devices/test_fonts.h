#pragma once

// Small fonts for the tests of glyph drawing: every glyph blank but 'A' (its top row only the
// leftmost pixel, its second row all pixels) and the full block 0xDB, at each cell size the
// displays use.
#include "platform/devices/bitmap_font.h"

namespace vocamire::testing {

inline BitmapFont MarkedFont(int width, int height) {
  BitmapFont font(width, height);
  font.SetRow('A', 0, 0x8000);
  font.SetRow('A', 1, 0xFFFF);
  for (int y = 0; y < height; ++y) font.SetRow(0xDB, y, 0xFFFF);
  return font;
}

inline FontSet MarkedFonts() {
  FontSet fonts;
  for (auto [width, height] : {std::pair{9, 16}, {8, 14}, {9, 14}, {8, 8}}) {
    fonts.Add(MarkedFont(width, height));
  }
  return fonts;
}

}  // namespace vocamire::testing
