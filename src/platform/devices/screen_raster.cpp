#include "platform/devices/screen_raster.h"

#include <algorithm>

#include "platform/devices/bitmap_font.h"
#include "platform/devices/mouse.h"
#include "platform/devices/pointer_shapes.h"
#include "platform/devices/text_attributes.h"

namespace vocamire {
namespace {

uint32_t ColourOf(uint8_t index) {
  const Rgb& rgb = kVgaPalette[index & 0x0F];
  return (uint32_t{rgb.r} << 16) | (uint32_t{rgb.g} << 8) | rgb.b;
}

bool Monochrome(EmulatedAdapter adapter) {
  return adapter == EmulatedAdapter::kMda || adapter == EmulatedAdapter::kHercules;
}

// The scan lines a cursor shape covers in a cell of height lines. Shapes are given for the
// 8-line cell of the CGA; a taller cell scales them, as the EGA's and VGA's BIOS does.
void CursorLines(uint16_t shape, int height, int& first, int& last) {
  first = (shape >> 8) & 0x1F;
  last = shape & 0x1F;
  if (height > 8 && first < 8 && last < 8) {
    first = first * height / 8;
    last = (last + 1) * height / 8 - 1;
  }
  last = std::min(last, height - 1);
}

void DrawTextCell(RasterFrame& frame, const BitmapFont* font, CellSize cell, int row, int column,
                  uint8_t character, const CellPen& pen) {
  const uint32_t on = ColourOf(pen.foreground);
  const uint32_t off = ColourOf(pen.background);
  const int left = column * cell.width;
  const int top = row * cell.height;
  for (int y = 0; y < cell.height; ++y) {
    uint32_t* line = frame.pixels.data() + static_cast<size_t>(top + y) * frame.width + left;
    const bool underline = pen.underline && y == cell.height - 2;
    for (int x = 0; x < cell.width; ++x) {
      line[x] = underline || (font != nullptr && font->Pixel(character, x, y)) ? on : off;
    }
  }
}

// Scan lines first to last of a cell in one colour (the cursor), or inverted (the hardware
// mouse pointer).
void MarkLines(RasterFrame& frame, CellSize cell, int row, int column, int first, int last,
               bool invert, uint32_t colour) {
  for (int y = std::max(first, 0); y <= last && y < cell.height; ++y) {
    uint32_t* line = frame.pixels.data() +
                     static_cast<size_t>(row * cell.height + y) * frame.width + column * cell.width;
    for (int x = 0; x < cell.width; ++x) line[x] = invert ? line[x] ^ 0xFFFFFF : colour;
  }
}

void RasterizeText(const Display& display, const Mouse* mouse, const FontSet* fonts,
                   RasterPhase phase, RasterFrame& frame) {
  const CellSize cell = TextCellSize(display.adapter());
  frame.width = Display::kColumns * cell.width;
  frame.height = Display::kRows * cell.height;
  frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
  const BitmapFont* font = fonts != nullptr ? fonts->Find(cell.width, cell.height) : nullptr;
  const AttributeStyle style{Monochrome(display.adapter()), true};
  const auto page = display.page(0);
  for (int row = 0; row < Display::kRows; ++row) {
    for (int column = 0; column < Display::kColumns; ++column) {
      const size_t at = static_cast<size_t>(row * Display::kColumns + column) * 2;
      DrawTextCell(frame, font, cell, row, column, page[at],
                   PenOfAttribute(page[at + 1], style, phase.blinkShown));
    }
  }
  const Display::Cursor cursor = display.cursor(0);
  if (!display.cursorHidden() && phase.cursorShown && cursor.row >= 0 &&
      cursor.row < Display::kRows && cursor.column >= 0 && cursor.column < Display::kColumns) {
    int first = 0;
    int last = 0;
    CursorLines(display.cursorShape(), cell.height, first, last);
    const size_t at = static_cast<size_t>(cursor.row * Display::kColumns + cursor.column) * 2;
    const CellPen pen = PenOfAttribute(page[at + 1], style, true);
    MarkLines(frame, cell, cursor.row, cursor.column, first, last, false, ColourOf(pen.foreground));
  }
  if (mouse == nullptr || !mouse->PointerVisible() || mouse->displayPage() != 0) return;
  const int row = std::clamp(mouse->row(), 1, static_cast<int>(Display::kRows)) - 1;
  const int column = std::clamp(mouse->column(), 1, static_cast<int>(Display::kColumns)) - 1;
  const Mouse::TextPointer& pointer = mouse->textPointer();
  if (pointer.type == 1) {
    MarkLines(frame, cell, row, column, pointer.screenMask, pointer.pointerMask, true, 0);
    return;
  }
  const size_t at = static_cast<size_t>(row * Display::kColumns + column) * 2;
  const uint16_t word = static_cast<uint16_t>(
      ((page[at] | (page[at + 1] << 8)) & pointer.screenMask) ^ pointer.pointerMask);
  DrawTextCell(frame, font, cell, row, column, static_cast<uint8_t>(word & 0xFF),
               PenOfAttribute(static_cast<uint8_t>(word >> 8), style, phase.blinkShown));
}

void RasterizeGraphics(const Display& display, const Mouse* mouse, RasterFrame& frame) {
  const GraphicsGeometry& geometry = display.geometry();
  frame.width = geometry.width;
  frame.height = geometry.height;
  frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
  const bool twoColours = geometry.colours == 2;
  const auto pixels = display.shownPixels();
  auto colour = [&](uint8_t value) { return ColourOf(twoColours ? (value ? 15 : 0) : value); };
  for (size_t i = 0; i < frame.pixels.size() && i < pixels.size(); ++i) {
    frame.pixels[i] = colour(pixels[i]);
  }
  if (mouse == nullptr || !mouse->PointerVisible()) return;
  const Mouse::GraphicsPointer& pointer = mouse->graphicsPointer();
  const PointerShape& shape = BuiltInPointerShape(pointer.shape);
  const uint8_t white = twoColours ? 1 : 15;
  for (int y = 0; y < 16; ++y) {
    const int py = mouse->y() - pointer.hotY + y;
    if (py < 0 || py >= frame.height) continue;
    for (int x = 0; x < 16; ++x) {
      const int px = mouse->x() - pointer.hotX + x;
      if (px < 0 || px >= frame.width) continue;
      const uint16_t bit = static_cast<uint16_t>(0x8000u >> x);
      uint8_t value = pixels[static_cast<size_t>(py) * frame.width + px];
      if ((shape.screenMask[y] & bit) == 0) value = 0;
      if ((shape.pointerMask[y] & bit) != 0) value ^= white;
      frame.pixels[static_cast<size_t>(py) * frame.width + px] = colour(value);
    }
  }
}

}  // namespace

RasterPhase RasterPhase::At(int64_t nowNs) {
  return {(nowNs / kBlinkHalfPeriodNs) % 2 == 0, (nowNs / kCursorHalfPeriodNs) % 2 == 0};
}

int64_t RasterPhase::UntilChangeNs(int64_t nowNs) {
  return std::min(kBlinkHalfPeriodNs - nowNs % kBlinkHalfPeriodNs,
                  kCursorHalfPeriodNs - nowNs % kCursorHalfPeriodNs);
}

CellSize TextCellSize(EmulatedAdapter adapter) {
  switch (adapter) {
    case EmulatedAdapter::kVga:
      return {9, 16};
    case EmulatedAdapter::kEga:
      return {8, 14};
    case EmulatedAdapter::kCga:
      return {8, 8};
    case EmulatedAdapter::kMda:
    case EmulatedAdapter::kHercules:
      return {9, 14};
  }
  return {9, 16};
}

void RasterInputs(const Display& display, const Mouse* mouse, RasterPhase phase,
                  std::vector<uint8_t>& bytes) {
  const auto page = display.page(0);
  bytes.assign(page.begin(), page.begin() + Display::kScreenBytes);
  const auto pixels = display.shownPixels();
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  const Display::Cursor cursor = display.cursor(0);
  auto add = [&bytes](int value) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<uint8_t>(value >> shift));
  };
  add(static_cast<int>(display.graphicsMode()));
  add(cursor.row);
  add(cursor.column);
  add(display.cursorShape());
  add(phase.blinkShown);
  add(phase.cursorShown);
  if (mouse == nullptr || !mouse->PointerVisible()) return;
  add(mouse->x());
  add(mouse->y());
  add(mouse->displayPage());
  add(mouse->textPointer().type);
  add(mouse->textPointer().screenMask);
  add(mouse->textPointer().pointerMask);
  add(mouse->graphicsPointer().shape);
  add(mouse->graphicsPointer().hotX);
  add(mouse->graphicsPointer().hotY);
}

void RasterizeDisplay(const Display& display, const Mouse* mouse, const FontSet* fonts,
                      RasterPhase phase, RasterFrame& frame) {
  if (display.graphicsMode() == GraphicsMode::kNone) {
    RasterizeText(display, mouse, fonts, phase, frame);
  } else {
    RasterizeGraphics(display, mouse, frame);
  }
}

}  // namespace vocamire
