#include "ui/text_screen.h"

#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "ui/video_bios.h"

namespace vocamire {
namespace {

constexpr long kPageCells = static_cast<long>(Display::kPageBytes / 2);

bool EgaOrVga(AdapterFlags flags) {
  using namespace adapter_flags;
  return (flags & (kEgaColour | kEgaMono | kVgaColour | kVgaMono)) != 0;
}

// The cell index of (row, column) from the start of a page of 80-cell rows.
long CellIndex(int row, int column) {
  return (static_cast<long>(row) - 1) * Display::kColumns + (static_cast<long>(column) - 1);
}

// The six frame characters of a style: corners top-left, top-right, bottom-left,
// bottom-right, then horizontal and vertical.
struct FrameCharacters {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};
FrameCharacters FrameOf(int style) {
  switch (style) {
    case 1:
      return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    case 2:
      return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    case 3:
      return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
    case 4:
      return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};
    default: {
      const auto c = static_cast<uint8_t>(style);
      return {c, c, c, c, c, c};
    }
  }
}

// Calls copy(memoryOffset, bufferOffset) for each cell of a rectangle of the text memory
// (rowWidth cells a row) and its place in a buffer, row after row without gaps. A cell that
// either area does not hold whole is passed over, keeping its place in the buffer.
template <typename Copy>
void ForEachRegionCell(size_t memoryBytes, int rowWidth, int top, int left, int bottom, int right,
                       size_t bufferBytes, size_t bufferOffset, Copy copy) {
  if (rowWidth < 1 || top > bottom || left > right) return;
  size_t at = bufferOffset;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column, at += 2) {
      const long cell = (static_cast<long>(row) - 1) * rowWidth + (static_cast<long>(column) - 1);
      if (cell < 0 || (static_cast<size_t>(cell) + 1) * 2 > memoryBytes) continue;
      if (at > bufferBytes || bufferBytes - at < 2) continue;
      copy(static_cast<size_t>(cell) * 2, at);
    }
  }
}

}  // namespace

AdapterReport QueryAdapter(Machine& machine) {
  const Display& display = machine.display();
  AdapterReport report = ReportAdapter(display.adapter());
  report.videoMode = display.videoMode();
  report.columns = Display::kColumns;
  // The font call answers on EGA and VGA (25 rows of the 80 x 25 text modes); without it the
  // rows are known for the text modes only.
  if (!EgaOrVga(report.flags)) {
    report.rows = (report.videoMode < 4 || report.videoMode == 7) ? Display::kRows : 0;
  }
  return report;
}

void MoveBytes(std::span<const uint8_t> source, size_t sourceOffset, size_t count,
               std::span<uint8_t> destination, size_t destinationOffset) {
  if (sourceOffset >= source.size() || destinationOffset >= destination.size()) return;
  count = std::min({count, source.size() - sourceOffset, destination.size() - destinationOffset});
  // memmove: from the last byte backwards exactly when an overlapping source lies before.
  if (count > 0) std::memmove(&destination[destinationOffset], &source[sourceOffset], count);
}

TextScreen::TextScreen(Machine& machine) : machine_(machine) {}

void TextScreen::SetDisplayMemory(uint16_t segment) {
  segment_ = segment;
  retraceWait_ =
      segment == kColourSegment && !EgaOrVga(ReportAdapter(machine_.display().adapter()).flags);
}

uint16_t TextScreen::DisplayMemory() {
  if (segment_ == 0) {
    const AdapterFlags flags = ReportAdapter(machine_.display().adapter()).flags;
    SetDisplayMemory((flags & adapter_flags::kColourDisplay) != 0 ? kColourSegment : kMonoSegment);
  }
  return segment_;
}

bool TextScreen::RetraceWait() {
  DisplayMemory();
  return retraceWait_;
}

std::span<uint8_t> TextScreen::TextMemory() { return machine_.display().memory(); }

void TextScreen::PutCell(int page, long cellIndex, uint8_t character, uint8_t attribute) {
  const long cell = static_cast<long>(page) * kPageCells + cellIndex;
  std::span<uint8_t> memory = TextMemory();
  if (cell < 0 || static_cast<size_t>(cell) * 2 + 1 >= memory.size()) return;
  memory[static_cast<size_t>(cell) * 2] = character;
  memory[static_cast<size_t>(cell) * 2 + 1] = attribute;
}

void TextScreen::PrintAt(std::string_view text, int page, int row, int column, uint8_t attribute) {
  if (page < 0 || page >= Display::kPages) return;
  long cell = CellIndex(row, column);
  for (const char c : text) {
    if (c == '\0') break;
    PutCell(page, cell++, static_cast<uint8_t>(c), attribute);
  }
}

void TextScreen::PrintAtBios(std::string_view text, int page, int row, int column,
                             uint8_t attribute) {
  if (!biosOutput_) {
    PrintAt(text, page, row, column, attribute);
    return;
  }
  Status status = kStatusOk;
  for (const char c : text) {
    VideoRegisters place;
    place.ah = 0x02;
    place.bh = static_cast<uint8_t>(page);
    place.dh = static_cast<uint8_t>(row - 1);
    place.dl = static_cast<uint8_t>(column - 1);
    CallVideoBios(machine_.display(), place, status);
    VideoRegisters write;
    write.ah = 0x09;
    write.al = static_cast<uint8_t>(c);
    write.bh = static_cast<uint8_t>(page);
    write.bl = attribute;
    write.cl = 1;
    CallVideoBios(machine_.display(), write, status);
    ++column;
  }
}

void TextScreen::FillAttribute(int page, int row, int column, uint8_t attribute, int count) {
  if (page < 0 || page >= Display::kPages) return;
  std::span<uint8_t> memory = TextMemory();
  const long first = static_cast<long>(page) * kPageCells + CellIndex(row, column);
  for (long cell = first; cell < first + count; ++cell) {
    if (cell < 0 || static_cast<size_t>(cell) * 2 + 1 >= memory.size()) continue;
    memory[static_cast<size_t>(cell) * 2 + 1] = attribute;
  }
}

void TextScreen::DrawBox(uint8_t fillAttribute, int style, uint8_t frameAttribute, int page,
                         int top, int left, int bottom, int right) {
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
  const FrameCharacters frame = FrameOf(style);
  // An edge row: its corners and the horizontals between; one column wide, the left corner.
  auto edgeRow = [&](int row, uint8_t leftCorner, uint8_t rightCorner) {
    PutCell(page, CellIndex(row, left), leftCorner, frameAttribute);
    for (int column = left + 1; column < right; ++column) {
      PutCell(page, CellIndex(row, column), frame.horizontal, frameAttribute);
    }
    if (right > left) PutCell(page, CellIndex(row, right), rightCorner, frameAttribute);
  };
  edgeRow(top, frame.topLeft, frame.topRight);
  for (int row = top + 1; row < bottom; ++row) {
    PutCell(page, CellIndex(row, left), frame.vertical, frameAttribute);
    if (fillAttribute != 0) {
      for (int column = left + 1; column < right; ++column) {
        PutCell(page, CellIndex(row, column), ' ', fillAttribute);
      }
    }
    PutCell(page, CellIndex(row, right), frame.vertical, frameAttribute);
  }
  if (bottom > top) edgeRow(bottom, frame.bottomLeft, frame.bottomRight);
}

void TextScreen::SaveRegion(int rowWidth, int top, int left, int bottom, int right,
                            std::span<uint8_t> buffer, size_t bufferOffset) {
  std::span<uint8_t> memory = TextMemory();
  ForEachRegionCell(
      memory.size(), rowWidth, top, left, bottom, right, buffer.size(), bufferOffset,
      [&](size_t cell, size_t saved) { std::memcpy(&buffer[saved], &memory[cell], 2); });
}

void TextScreen::RestoreRegion(int rowWidth, int top, int left, int bottom, int right,
                               std::span<const uint8_t> buffer, size_t bufferOffset) {
  std::span<uint8_t> memory = TextMemory();
  ForEachRegionCell(
      memory.size(), rowWidth, top, left, bottom, right, buffer.size(), bufferOffset,
      [&](size_t cell, size_t saved) { std::memcpy(&memory[cell], &buffer[saved], 2); });
}

void TextScreen::SavePage(std::span<uint8_t> buffer, size_t bufferOffset, size_t byteCount) {
  MoveBytes(TextMemory(), 0, byteCount & ~size_t{1}, buffer, bufferOffset);
}

void TextScreen::RestorePage(std::span<const uint8_t> buffer, size_t bufferOffset,
                             size_t byteCount) {
  MoveBytes(buffer, bufferOffset, byteCount & ~size_t{1}, TextMemory(), 0);
}

}  // namespace vocamire
