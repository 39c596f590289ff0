#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/devices/display.h"

namespace vocamire {

class Machine;

// The adapter query's bit set (adapter_flags in platform/devices/display.h names the bits).
using AdapterFlags = uint16_t;

// Which display adapter is fitted (the emulated one): its flags, the EGA memory in KB (EGA
// and VGA), the text rows, the current video mode and the columns.
AdapterReport QueryAdapter(Machine& machine);

// Copies count bytes from one area to another (offsets into each). Overlapping areas, the same
// area included, are safe: the copy runs from the last byte backwards when the source lies
// before the destination. Only the bytes both areas hold are copied.
void MoveBytes(std::span<const uint8_t> source, size_t sourceOffset, size_t count,
               std::span<uint8_t> destination, size_t destinationOffset);

// The text page primitives: characters with attributes at a row and column, boxes, saved and
// restored rectangles and pages, over the machine's text memory. Rows and columns are
// 1-based; a page is 0 to 3.
//
// An area (a segment and an offset on the PC) is a span and an offset into it: the text memory is
// TextMemory() (16384 bytes, four 4096-byte pages), a program buffer is its own span. Nothing
// is written or read outside either area, whatever the arguments.
//
// The display memory selector and the retrace-wait flag are kept as the PC keeps them, for
// the screens that ask; on this host both segments name the one text memory and no write
// waits. Single-threaded.
class TextScreen {
 public:
  static constexpr uint16_t kMonoSegment = 0xB000;
  static constexpr uint16_t kColourSegment = 0xB800;

  explicit TextScreen(Machine& machine);

  // Chooses the text memory: 0xB800 waits for the retrace unless an EGA or VGA is fitted; any
  // other segment does not wait. 0 leaves the choice to the next use.
  void SetDisplayMemory(uint16_t segment);
  // The segment in use, chosen first if not yet chosen: 0xB000 when the equipment word gives
  // the monochrome initial mode, else 0xB800.
  uint16_t DisplayMemory();
  bool RetraceWait();  // chosen first as DisplayMemory

  std::span<uint8_t> TextMemory();

  // Writes text's characters from (row, column) on with one attribute, stopping at a NUL;
  // a text past column 80 goes on at the next row. A page outside 0 to 3 writes nothing.
  void PrintAt(std::string_view text, int page, int row, int column, uint8_t attribute);
  // PrintAt, unless the BIOS output flag is set: then every character goes through the video
  // BIOS (set the page's cursor, write the character with its attribute), the column
  // advancing by one, NULs written too and the page not tested.
  void PrintAtBios(std::string_view text, int page, int row, int column, uint8_t attribute);
  void SetBiosOutput() { biosOutput_ = true; }
  void ClearBiosOutput() { biosOutput_ = false; }
  bool biosOutput() const { return biosOutput_; }

  // Sets the attribute of count cells from (row, column) on, keeping the characters.
  void FillAttribute(int page, int row, int column, uint8_t attribute, int count);

  // A frame from (top, left) to (bottom, right), the corners in either order. Style 1 single
  // line, 2 double, 3 double across and single down, 4 single across and double down; any
  // other style is the character drawn all round. A fill attribute other than 0 blanks the
  // inside in it; 0 leaves the inside as it is.
  void DrawBox(uint8_t fillAttribute, int style, uint8_t frameAttribute, int page, int top,
               int left, int bottom, int right);

  // The cells of rows top to bottom, columns left to right of the text memory (rowWidth cells
  // a row: 80) to the buffer area from bufferOffset on, row after row without gaps; and back.
  void SaveRegion(int rowWidth, int top, int left, int bottom, int right, std::span<uint8_t> buffer,
                  size_t bufferOffset);
  void RestoreRegion(int rowWidth, int top, int left, int bottom, int right,
                     std::span<const uint8_t> buffer, size_t bufferOffset);

  // byteCount bytes from the start of the text memory to the buffer, and back; an odd count
  // loses its last byte (the PC copies cells). The workbench uses 4000, one page.
  void SavePage(std::span<uint8_t> buffer, size_t bufferOffset, size_t byteCount);
  void RestorePage(std::span<const uint8_t> buffer, size_t bufferOffset, size_t byteCount);

 private:
  // Writes one cell of page at a cell index from the page's start; off the text memory, none.
  void PutCell(int page, long cellIndex, uint8_t character, uint8_t attribute);

  Machine& machine_;
  uint16_t segment_ = 0;  // 0: not chosen yet
  bool retraceWait_ = false;
  bool biosOutput_ = false;
};

}  // namespace vocamire
