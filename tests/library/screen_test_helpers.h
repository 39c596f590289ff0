#pragma once

// Screen images and the display's text memory as the screen tests build and read them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/screen_image.h"
#include "platform/devices/code_page_437.h"
#include "platform/devices/display.h"

namespace vocamire::testing {

// An image of width x height cells from rows of text (one byte a cell) and one attribute or
// colour number for every cell.
inline ScreenImage ImageOf(uint8_t row, uint8_t column, const std::vector<std::string>& rows,
                           uint8_t attribute, std::optional<ColourTable> table = std::nullopt) {
  ScreenImage image;
  image.row = row;
  image.column = column;
  image.width = static_cast<uint8_t>(rows.empty() ? 0 : rows[0].size());
  image.height = static_cast<uint8_t>(rows.size());
  image.colourTable = table;
  for (const std::string& text : rows)
    image.characters.insert(image.characters.end(), text.begin(), text.end());
  image.attributes.assign(image.cells(), attribute);
  return image;
}

inline std::vector<uint8_t> Stored(const ScreenImage& image) {
  std::vector<uint8_t> payload;
  EncodeScreenImage(image, payload);
  return payload;
}

// Cells of an 80-column text area, 1-based row, as UTF-8 glyphs / as hex attributes.
inline std::string RowText(std::span<const uint8_t> area, int row, int from = 1, int count = 80) {
  std::string text;
  for (int c = from; c < from + count; ++c) {
    AppendCp437AsUtf8(text, area[static_cast<size_t>(((row - 1) * 80 + c - 1) * 2)]);
  }
  return text;
}
inline uint8_t AttributeAt(std::span<const uint8_t> area, int row, int column) {
  return area[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2 + 1)];
}
inline uint8_t CharacterAt(std::span<const uint8_t> area, int row, int column) {
  return area[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2)];
}
inline std::span<const uint8_t> Screen(const Display& display) {
  return display.page(0).first(Display::kScreenBytes);
}

// Fills page 0 with one character and attribute: a background whose changes show.
inline void FillScreen(Display& display, uint8_t character, uint8_t attribute) {
  std::span<uint8_t> page = display.page(0);
  for (size_t i = 0; i < Display::kScreenBytes; i += 2) {
    page[i] = character;
    page[i + 1] = attribute;
  }
}

}  // namespace vocamire::testing
