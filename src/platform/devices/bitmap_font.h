#pragma once

#include <cstdint>
#include <vector>

namespace vocamire {

// The 256 glyphs of code page 437 at one character-cell size, as a display adapter's character
// generator holds them: a row of a glyph is a bit pattern, the leftmost pixel in the highest
// bit (bit 15). Cells are 1 to 16 pixels wide and 1 to 32 high.
class BitmapFont {
 public:
  static constexpr int kMaxWidth = 16;
  static constexpr int kMaxHeight = 32;

  // A font of blank glyphs; sizes outside the ranges are clamped into them.
  BitmapFont(int cellWidth, int cellHeight);

  int cellWidth() const { return cellWidth_; }
  int cellHeight() const { return cellHeight_; }
  // Row y (0 at the top) of a glyph; 0 outside the cell.
  uint16_t Row(uint8_t character, int y) const;
  void SetRow(uint8_t character, int y, uint16_t bits);
  // Whether pixel (x, y) of a glyph is set.
  bool Pixel(uint8_t character, int x, int y) const {
    return x >= 0 && x < cellWidth_ && (Row(character, y) & (0x8000u >> x)) != 0;
  }

 private:
  int cellWidth_;
  int cellHeight_;
  std::vector<uint16_t> rows_;  // 256 glyphs of cellHeight_ rows
};

// The fonts a machine has, one per cell size (the text modes' 9 x 16, 8 x 14, 9 x 14, 8 x 8 and
// the graphics modes' cells).
class FontSet {
 public:
  // Adds a font, replacing one of the same cell size.
  void Add(BitmapFont font);
  // The font of that cell size; nullptr when there is none.
  const BitmapFont* Find(int cellWidth, int cellHeight) const;
  bool empty() const { return fonts_.empty(); }

 private:
  std::vector<BitmapFont> fonts_;
};

}  // namespace vocamire
