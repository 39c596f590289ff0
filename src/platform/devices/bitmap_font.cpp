#include "platform/devices/bitmap_font.h"

#include <algorithm>

namespace vocamire {

BitmapFont::BitmapFont(int cellWidth, int cellHeight)
    : cellWidth_(std::clamp(cellWidth, 1, kMaxWidth)),
      cellHeight_(std::clamp(cellHeight, 1, kMaxHeight)),
      rows_(static_cast<size_t>(256 * cellHeight_), 0) {}

uint16_t BitmapFont::Row(uint8_t character, int y) const {
  if (y < 0 || y >= cellHeight_) return 0;
  return rows_[static_cast<size_t>(character) * cellHeight_ + y];
}

void BitmapFont::SetRow(uint8_t character, int y, uint16_t bits) {
  if (y < 0 || y >= cellHeight_) return;
  // Bits right of the cell are not part of the glyph.
  const uint16_t mask = static_cast<uint16_t>(0xFFFF0000u >> cellWidth_);
  rows_[static_cast<size_t>(character) * cellHeight_ + y] = bits & mask;
}

void FontSet::Add(BitmapFont font) {
  for (BitmapFont& held : fonts_) {
    if (held.cellWidth() == font.cellWidth() && held.cellHeight() == font.cellHeight()) {
      held = std::move(font);
      return;
    }
  }
  fonts_.push_back(std::move(font));
}

const BitmapFont* FontSet::Find(int cellWidth, int cellHeight) const {
  for (const BitmapFont& font : fonts_) {
    if (font.cellWidth() == cellWidth && font.cellHeight() == cellHeight) return &font;
  }
  return nullptr;
}

}  // namespace vocamire
