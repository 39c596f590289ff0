#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/devices/display.h"
#include "platform/devices/text_attributes.h"
#include "platform/host/terminal_capabilities.h"

namespace vocamire {

// One picture of the text screen as a terminal is to show it: the 80 x 25 cells of page 0
// (character, attribute) and the cursor.
struct TerminalFrame {
  std::array<uint8_t, Display::kScreenBytes> cells{};
  bool cursorShown = false;
  int cursorRow = 0;  // 0-based
  int cursorColumn = 0;
  bool blockCursor = false;  // the BIOS shape starts at the cell's top line; else an underline
  bool blinkShown = true;    // with blinking done in software: the phase that shows them

  // Page 0 and the BIOS cursor of page 0 (hidden by bit 13 of its shape, or off the screen).
  static TerminalFrame Of(const Display& display);
};

// How attributes look.
struct TerminalStyle {
  // A monochrome adapter's attributes: grey or bright on black, reverse (0x70), underline
  // (foreground 1), invisible (foreground 0).
  bool monochrome = false;
  // The blink bit blinks the character instead of brightening the background (the PC's
  // usual setting); the presenter toggles TerminalFrame::blinkShown on a timer.
  bool softwareBlink = false;
};

// Turns frames into the bytes that make a terminal show them: pure, so what reaches the
// terminal is tested without one. It remembers what the terminal shows after each frame and
// sends only the cells that look different, each through the code page 437 glyph table (so no
// byte of the text memory reaches the terminal as a control code), with the shortest cursor
// moves and colour changes it finds. The first frame, and the first after Invalidate, is drawn
// whole on a cleared screen.
class TerminalFrameWriter {
 public:
  TerminalFrameWriter(const TerminalCapabilities& capabilities, const TerminalStyle& style);

  // Appends to out what turns the terminal's picture into frame (nothing when it shows it
  // already).
  void Render(const TerminalFrame& frame, std::string& out);
  // What the terminal shows is unknown now (it was resized, taken back after a stop, or
  // written by someone else): the next frame is drawn whole.
  void Invalidate() { valid_ = false; }

  // The colours and underline a cell is drawn with: palette indices 0 to 15.
  using Pen = CellPen;
  Pen PenOf(uint8_t attribute, bool blinkShown) const;

 private:
  struct Cell {
    uint8_t character = 0;
    Pen pen;
    bool operator==(const Cell&) const = default;
  };

  void MoveTo(int row, int column, std::string& out);
  void SetPen(const Pen& pen, std::string& out);
  void AppendGlyph(uint8_t character, std::string& out) const;
  void AppendColour(uint8_t index, bool background, std::string& out) const;
  size_t GlyphBytes(uint8_t character) const;

  TerminalCapabilities capabilities_;
  TerminalStyle style_;
  bool valid_ = false;
  std::array<Cell, Display::kColumns * Display::kRows> shown_{};
  // Where the terminal's cursor is (-1: unknown, as after writing the last column).
  int row_ = -1;
  int column_ = -1;
  bool penKnown_ = false;
  Pen pen_;
  // The cursor's visibility and shape, as last sent (-1: unknown).
  int cursorShown_ = -1;
  int blockCursor_ = -1;
};

}  // namespace vocamire
