#include "platform/devices/display.h"

#include <algorithm>

#include "platform/devices/bitmap_font.h"
#include "platform/devices/text_attributes.h"

namespace vocamire {

AdapterReport ReportAdapter(EmulatedAdapter adapter) {
  using namespace adapter_flags;
  AdapterReport report;
  switch (adapter) {
    case EmulatedAdapter::kMda:
      report.flags = kMonoMemory;
      report.videoMode = 7;
      break;
    case EmulatedAdapter::kHercules:
      report.flags = kMonoMemory | kHercules;
      report.videoMode = 7;
      break;
    case EmulatedAdapter::kCga:
      report.flags = kColourDisplay | kColourMemory;
      break;
    // The query looks for colour memory only where no colour EGA or VGA answered, so these
    // never read as a CGA.
    case EmulatedAdapter::kEga:
      report.flags = kColourDisplay | kEgaColour;
      report.egaMemoryKb = 256;
      break;
    case EmulatedAdapter::kVga:
      report.flags = kColourDisplay | kVgaColour;
      report.egaMemoryKb = 256;
      break;
  }
  return report;
}

GraphicsGeometry GeometryOf(GraphicsMode mode) {
  switch (mode) {
    case GraphicsMode::kNone:
      break;
    case GraphicsMode::kHercules:
      return {720, 348, 9, 14, 2, 32768, 8};
    case GraphicsMode::kCga:
      return {640, 200, 8, 8, 2, 16384, 6};
    case GraphicsMode::kEga:
      return {640, 350, 8, 14, 16, 4 * 32768, 0x10};
  }
  return {};
}

namespace {

// How light a palette colour looks: what tells a reverse-video attribute in two colours.
int Lightness(uint8_t index) {
  const Rgb& rgb = kVgaPalette[index & 0x0F];
  return 2 * rgb.r + 5 * rgb.g + rgb.b;
}

}  // namespace

Display::Display(EmulatedAdapter adapter, GraphicsSupport graphics)
    : adapter_(adapter), graphicsSupport_(graphics), videoMode_(ReportAdapter(adapter).videoMode) {
  SetVideoMode(videoMode_);
}

std::span<uint8_t> Display::page(int p) {
  return std::span<uint8_t>(memory_).subspan(
      static_cast<size_t>(std::clamp(p, 0, kPages - 1)) * kPageBytes, kPageBytes);
}

std::span<const uint8_t> Display::page(int p) const {
  return std::span<const uint8_t>(memory_).subspan(
      static_cast<size_t>(std::clamp(p, 0, kPages - 1)) * kPageBytes, kPageBytes);
}

Display::Cursor Display::cursor(int page) const {
  return cursors_[static_cast<size_t>(std::clamp(page, 0, kPages - 1))];
}

void Display::SetCursor(int page, int row, int column) {
  if (page < 0 || page >= kPages) return;
  cursors_[static_cast<size_t>(page)] = {row, column};
}

bool Display::HasGraphicsMode(GraphicsMode mode) const {
  const bool ega = adapter_ == EmulatedAdapter::kEga || adapter_ == EmulatedAdapter::kVga;
  switch (mode) {
    case GraphicsMode::kNone:
      return true;
    case GraphicsMode::kHercules:
      return graphicsSupport_.modes && adapter_ == EmulatedAdapter::kHercules &&
             graphicsSupport_.herculesDriver;
    case GraphicsMode::kCga:
      return graphicsSupport_.modes && (ega || adapter_ == EmulatedAdapter::kCga);
    case GraphicsMode::kEga:
      return graphicsSupport_.modes && ega;
  }
  return false;
}

bool Display::SetGraphicsMode(GraphicsMode mode) {
  if (!HasGraphicsMode(mode)) return false;
  if (mode == GraphicsMode::kNone) {
    SetVideoMode(ReportAdapter(adapter_).videoMode);
    return true;
  }
  graphicsMode_ = mode;
  geometry_ = GeometryOf(mode);
  videoMode_ = geometry_.videoMode;
  pixels_.assign(static_cast<size_t>(geometry_.width) * geometry_.height, 0);
  std::fill_n(memory_.begin(), kScreenBytes, kUndrawnCell);
  cursors_.fill({});
  return true;
}

void Display::DrawCell(int row, int column, uint8_t character, uint8_t attribute,
                       const BitmapFont* font) {
  // The EGA's sixteen colours show the attribute's own; two colours show the lighter of its
  // foreground and background as 1 (so a reverse-video highlight stays one), nothing when
  // they are alike.
  uint8_t on = attribute & 0x0F;
  uint8_t off = (attribute >> 4) & 0x07;
  if (geometry_.colours == 2) {
    const int foreground = Lightness(on);
    const int background = Lightness(off);
    on = foreground > background ? 1 : 0;
    off = background > foreground ? 1 : 0;
  }
  const int left = column * geometry_.cellWidth;
  const int top = row * geometry_.cellHeight;
  for (int y = 0; y < geometry_.cellHeight && top + y < geometry_.height; ++y) {
    uint8_t* line = pixels_.data() + static_cast<size_t>(top + y) * geometry_.width;
    for (int x = 0; x < geometry_.cellWidth && left + x < geometry_.width; ++x) {
      line[left + x] = font != nullptr && font->Pixel(character, x, y) ? on : off;
    }
  }
}

void Display::DrawWrittenCells() {
  if (graphicsMode_ == GraphicsMode::kNone) return;
  const BitmapFont* font =
      fonts_ != nullptr ? fonts_->Find(geometry_.cellWidth, geometry_.cellHeight) : nullptr;
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    uint8_t* bytes = memory_.data() + 2 * cell;
    if (bytes[0] == kUndrawnCell && bytes[1] == kUndrawnCell) continue;
    DrawCell(cell / kColumns, cell % kColumns, bytes[0], bytes[1], font);
    bytes[0] = bytes[1] = kUndrawnCell;
  }
}

uint8_t Display::ReadPixel(int x, int y) {
  DrawWrittenCells();
  if (x < 0 || y < 0 || x >= geometry_.width || y >= geometry_.height) return 0;
  return pixels_[static_cast<size_t>(y) * geometry_.width + x];
}

void Display::DrawVerticalLine(int x, int y1, int y2, uint8_t colour) {
  DrawWrittenCells();
  if (x < 0 || x >= geometry_.width) return;
  if (y1 > y2) std::swap(y1, y2);
  const uint8_t value = static_cast<uint8_t>(colour & (geometry_.colours - 1));
  for (int y = std::max(y1, 0); y <= std::min(y2, geometry_.height - 1); ++y) {
    pixels_[static_cast<size_t>(y) * geometry_.width + x] = value;
  }
}

std::span<uint8_t> Display::pixels() {
  DrawWrittenCells();
  return pixels_;
}

void Display::SetVideoMode(int mode, bool clear) {
  if (mode == 6 && SetGraphicsMode(GraphicsMode::kCga)) return;
  if (mode == 0x10 && SetGraphicsMode(GraphicsMode::kEga)) return;
  graphicsMode_ = GraphicsMode::kNone;
  geometry_ = {};
  pixels_.clear();
  pixels_.shrink_to_fit();
  videoMode_ = mode;
  // A cleared text page is blanks in light grey on black.
  for (size_t i = 0; clear && i < memory_.size(); i += 2) {
    memory_[i] = ' ';
    memory_[i + 1] = 0x07;
  }
  cursors_.fill({});
  cursorShape_ = 0x0607;
}

}  // namespace vocamire
