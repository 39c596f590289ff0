#include "platform/host/terminal_frame.h"

#include <algorithm>

#include "platform/devices/code_page_437.h"
#include "platform/devices/text_attributes.h"

namespace vocamire {

namespace {

constexpr int kColumns = Display::kColumns;
constexpr int kRows = Display::kRows;

// The ANSI colour number of each VGA colour (the two orders differ: VGA 1 is blue, ANSI 1 red).
constexpr uint8_t kAnsiOfVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Digits(int n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

void AppendNumber(std::string& out, int n) {
  char digits[12];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (length > 0) out += digits[--length];
}

// "ESC [ n X", with n left out where it is 1.
void AppendMove(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) AppendNumber(out, n);
  out += final;
}
int MoveCost(int n) { return n == 1 ? 3 : 3 + Digits(n); }

int PositionCost(int row, int column) {
  if (row == 0 && column == 0) return 3;
  return 3 + Digits(row + 1) + (column == 0 ? 0 : 1 + Digits(column + 1));
}
void AppendPosition(std::string& out, int row, int column) {
  out += "\x1b[";
  if (row != 0 || column != 0) AppendNumber(out, row + 1);
  if (column != 0) {
    out += ';';
    AppendNumber(out, column + 1);
  }
  out += 'H';
}

// Stand-ins for the glyphs of code page 437 on a terminal that takes only ASCII.
char AsciiGlyph(uint8_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<char>(character);
  if (character >= 0xB0 && character <= 0xB2) return '#';  // shades
  if (character >= 0xDB && character <= 0xDF) return '#';  // blocks
  if (character == 0xB3 || character == 0xBA) return '|';
  if (character == 0xC4 || character == 0xCD) return '-';
  if (character >= 0xB4 && character <= 0xDA) return '+';  // corners and junctions
  if (character == 0x00 || character == 0xFF) return ' ';
  return '?';
}

}  // namespace

TerminalFrame TerminalFrame::Of(const Display& display) {
  TerminalFrame frame;
  const auto page = display.page(0);
  std::copy(page.begin(), page.begin() + Display::kScreenBytes, frame.cells.begin());
  const Display::Cursor cursor = display.cursor(0);
  frame.cursorRow = cursor.row;
  frame.cursorColumn = cursor.column;
  frame.cursorShown = !display.cursorHidden() && cursor.row >= 0 && cursor.row < kRows &&
                      cursor.column >= 0 && cursor.column < kColumns;
  frame.blockCursor = ((display.cursorShape() >> 8) & 0x1F) == 0;
  return frame;
}

TerminalFrameWriter::TerminalFrameWriter(const TerminalCapabilities& capabilities,
                                         const TerminalStyle& style)
    : capabilities_(capabilities), style_(style) {}

TerminalFrameWriter::Pen TerminalFrameWriter::PenOf(uint8_t attribute, bool blinkShown) const {
  return PenOfAttribute(attribute, {style_.monochrome, style_.softwareBlink}, blinkShown);
}

size_t TerminalFrameWriter::GlyphBytes(uint8_t character) const {
  if (!capabilities_.utf8) return 1;
  const char32_t code = Cp437ToUnicode(character);
  return code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
}

void TerminalFrameWriter::AppendGlyph(uint8_t character, std::string& out) const {
  if (capabilities_.utf8) {
    AppendCp437AsUtf8(out, character);
  } else {
    out += AsciiGlyph(character);
  }
}

void TerminalFrameWriter::MoveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  enum class Way { kPosition, kForward, kBack, kReturn, kDown, kUp, kNextLine, kReprint };
  Way way = Way::kPosition;
  int cost = PositionCost(row, column);
  auto consider = [&](Way candidate, int candidateCost) {
    if (candidateCost < cost) {
      way = candidate;
      cost = candidateCost;
    }
  };
  if (row_ >= 0 && column_ >= 0) {
    if (row == row_ && column > column_) {
      consider(Way::kForward, MoveCost(column - column_));
      // Writing again what the cells between show, where they share the pen.
      if (penKnown_) {
        int bytes = 0;
        for (int c = column_; c < column && bytes < cost; ++c) {
          const Cell& cell = shown_[static_cast<size_t>(row * kColumns + c)];
          bytes += cell.pen == pen_ ? static_cast<int>(GlyphBytes(cell.character)) : cost;
        }
        consider(Way::kReprint, bytes);
      }
    } else if (row == row_) {
      consider(Way::kBack, MoveCost(column_ - column));
      if (column == 0) consider(Way::kReturn, 1);
    } else if (column == column_) {
      consider(row > row_ ? Way::kDown : Way::kUp, MoveCost(row > row_ ? row - row_ : row_ - row));
    } else if (column == 0 && row == row_ + 1) {
      consider(Way::kNextLine, 2);
    }
  }
  switch (way) {
    case Way::kPosition:
      AppendPosition(out, row, column);
      break;
    case Way::kForward:
      AppendMove(out, column - column_, 'C');
      break;
    case Way::kBack:
      AppendMove(out, column_ - column, 'D');
      break;
    case Way::kReturn:
      out += '\r';
      break;
    case Way::kDown:
      AppendMove(out, row - row_, 'B');
      break;
    case Way::kUp:
      AppendMove(out, row_ - row, 'A');
      break;
    case Way::kNextLine:
      out += "\r\n";
      break;
    case Way::kReprint:
      for (int c = column_; c < column; ++c) {
        AppendGlyph(shown_[static_cast<size_t>(row * kColumns + c)].character, out);
      }
      break;
  }
  row_ = row;
  column_ = column;
}

void TerminalFrameWriter::AppendColour(uint8_t index, bool background, std::string& out) const {
  if (capabilities_.trueColour) {
    const Rgb& rgb = kVgaPalette[index & 0x0F];
    out += background ? "48;2;" : "38;2;";
    AppendNumber(out, rgb.r);
    out += ';';
    AppendNumber(out, rgb.g);
    out += ';';
    AppendNumber(out, rgb.b);
    return;
  }
  const int ansi = kAnsiOfVga[index & 0x07];
  const bool bright = (index & 0x08) != 0 && !capabilities_.linuxConsole;
  AppendNumber(out, (background ? 40 : 30) + (bright ? 60 : 0) + ansi);
}

void TerminalFrameWriter::SetPen(const Pen& pen, std::string& out) {
  if (penKnown_ && pen == pen_) return;
  const size_t start = out.size();
  out += "\x1b[";
  auto separate = [&] {
    if (out.size() > start + 2) out += ';';
  };
  // The Linux console brightens the foreground with bold, the background with blink.
  const bool linux = capabilities_.linuxConsole && !capabilities_.trueColour;
  if (!penKnown_) {
    out += '0';
    if (linux && (pen.foreground & 0x08)) out += ";1";
    if (linux && (pen.background & 0x08)) out += ";5";
    if (pen.underline) out += ";4";
    out += ';';
    AppendColour(pen.foreground, false, out);
    out += ';';
    AppendColour(pen.background, true, out);
  } else {
    if (linux && ((pen.foreground ^ pen_.foreground) & 0x08)) {
      separate();
      out += (pen.foreground & 0x08) ? "1" : "22";
    }
    if (linux && ((pen.background ^ pen_.background) & 0x08)) {
      separate();
      out += (pen.background & 0x08) ? "5" : "25";
    }
    if (pen.underline != pen_.underline) {
      separate();
      out += pen.underline ? "4" : "24";
    }
    const uint8_t mask = linux ? 0x07 : 0x0F;
    if ((pen.foreground & mask) != (pen_.foreground & mask)) {
      separate();
      AppendColour(pen.foreground, false, out);
    }
    if ((pen.background & mask) != (pen_.background & mask)) {
      separate();
      AppendColour(pen.background, true, out);
    }
  }
  out += 'm';
  pen_ = pen;
  penKnown_ = true;
}

void TerminalFrameWriter::Render(const TerminalFrame& frame, std::string& out) {
  if (!valid_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    row_ = 0;
    column_ = 0;
    penKnown_ = false;
    cursorShown_ = -1;
    blockCursor_ = -1;
  }
  for (int i = 0; i < kColumns * kRows; ++i) {
    const size_t at = static_cast<size_t>(i);
    const Cell next{frame.cells[2 * at], PenOf(frame.cells[2 * at + 1], frame.blinkShown)};
    if (valid_ && shown_[at] == next) continue;
    MoveTo(i / kColumns, i % kColumns, out);
    SetPen(next.pen, out);
    AppendGlyph(next.character, out);
    shown_[at] = next;
    // After the last column the cursor waits to wrap, differently in each terminal.
    if (++column_ >= kColumns) row_ = column_ = -1;
  }
  valid_ = true;

  if (!frame.cursorShown) {
    if (cursorShown_ != 0) out += "\x1b[?25l";
    cursorShown_ = 0;
    return;
  }
  if (blockCursor_ != static_cast<int>(frame.blockCursor)) {
    // The PC's cursor blinks: a blinking block or underline.
    if (capabilities_.linuxConsole) {
      out += frame.blockCursor ? "\x1b[?6c" : "\x1b[?2c";
    } else {
      out += frame.blockCursor ? "\x1b[1 q" : "\x1b[3 q";
    }
    blockCursor_ = frame.blockCursor;
  }
  MoveTo(frame.cursorRow, frame.cursorColumn, out);
  if (cursorShown_ != 1) out += "\x1b[?25h";
  cursorShown_ = 1;
}

}  // namespace vocamire
