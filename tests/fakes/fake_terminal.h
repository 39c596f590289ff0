#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vocamire::testing {

// A small model of an ANSI terminal's screen, for reading back what a program wrote: UTF-8
// text, CR, LF, the cursor moves (CUP, CUU, CUD, CUF, CUB), erase display, SGR colours (the 16
// ANSI ones, 24-bit, bold, blink, underline), cursor visibility and shape. Anything else it
// meets (another sequence, a control byte) is noted in `unknown`, so a test sees what a real
// terminal would have had to guess at. Also reads the output of tmux's capture-pane -e, where
// each line ends with LF.
class FakeTerminal {
 public:
  // A colour as sent: the default, an ANSI number (0 to 15, bright ones as 8 to 15), or RGB.
  struct Colour {
    enum class Kind : uint8_t { kDefault, kAnsi, kRgb };
    Kind kind = Kind::kDefault;
    uint32_t value = 0;  // the ANSI number, or 0xRRGGBB
    bool operator==(const Colour&) const = default;
  };
  struct Cell {
    char32_t code = ' ';
    Colour foreground;
    Colour background;
    bool bold = false;
    bool blink = false;
    bool underline = false;
  };

  FakeTerminal(int columns, int rows);

  void Feed(const std::string& bytes);

  const Cell& at(int row, int column) const { return cells_[Index(row, column)]; }
  // A row's text, as UTF-8.
  std::string Row(int row) const;
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool cursorShown() const { return cursorShown_; }
  int cursorStyle() const { return cursorStyle_; }  // DECSCUSR's number, or the Linux one + 100
  const std::vector<std::string>& unknown() const { return unknown_; }

 private:
  size_t Index(int row, int column) const {
    return static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
  }
  void Put(char32_t code);
  void Csi(const std::string& params, char final);
  void Sgr(const std::string& params);

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  int row_ = 0;
  int column_ = 0;
  bool wrapPending_ = false;
  Cell pen_;
  bool cursorShown_ = true;
  int cursorStyle_ = 0;
  std::vector<std::string> unknown_;
  std::string pending_;  // an unfinished sequence or character
};

// The code point of a character of code page 437, drawn as a FakeTerminal shows it.
std::string Utf8(char32_t code);

}  // namespace vocamire::testing
