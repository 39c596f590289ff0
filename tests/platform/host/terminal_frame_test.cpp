// What the frame writer sends, read back through a model of a terminal's screen: the glyphs,
// the colours, the cursor, and that a change sends only itself.
#include "platform/host/terminal_frame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "fakes/fake_terminal.h"
#include "platform/devices/code_page_437.h"

namespace vocamire {
namespace {

using testing::FakeTerminal;
using Colour = FakeTerminal::Colour;

TerminalCapabilities TrueColour() {
  TerminalCapabilities capabilities;
  capabilities.trueColour = true;
  return capabilities;
}
TerminalCapabilities Ansi16() { return TerminalCapabilities{}; }
TerminalCapabilities LinuxConsole() {
  TerminalCapabilities capabilities;
  capabilities.linuxConsole = true;
  return capabilities;
}

TerminalFrame Blank(uint8_t attribute = 0x07) {
  TerminalFrame frame;
  for (size_t i = 0; i < frame.cells.size(); i += 2) {
    frame.cells[i] = ' ';
    frame.cells[i + 1] = attribute;
  }
  return frame;
}

void SetCell(TerminalFrame& frame, int row, int column, uint8_t character, uint8_t attribute) {
  const size_t at = static_cast<size_t>(row * Display::kColumns + column) * 2;
  frame.cells[at] = character;
  frame.cells[at + 1] = attribute;
}

std::string Render(TerminalFrameWriter& writer, const TerminalFrame& frame) {
  std::string out;
  writer.Render(frame, out);
  return out;
}

// Each byte of the text memory shows its own glyph, and none of them reaches the terminal as a
// control code: the only bytes below 0x20 sent are those of the writer's own sequences.
TEST(TerminalFrameTest, EveryCodeShowsItsGlyph) {
  TerminalFrame frame = Blank();
  for (int code = 0; code < 256; ++code) SetCell(frame, code / 64, code % 64, code, 0x07);
  TerminalFrameWriter writer(TrueColour(), {});
  const std::string out = Render(writer, frame);
  FakeTerminal terminal(80, 25);
  terminal.Feed(out);
  EXPECT_TRUE(terminal.unknown().empty()) << terminal.unknown().front();
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(terminal.at(code / 64, code % 64).code, Cp437ToUnicode(static_cast<uint8_t>(code)));
  }
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(out[i]);
    if (byte < 0x20 || byte == 0x7F) {
      ASSERT_EQ(byte, 0x1B) << "at " << i;
    }
  }
}

// A terminal that does not read UTF-8 gets ASCII only: bytes 0x80 to 0x9F would be control
// codes to it.
TEST(TerminalFrameTest, WithoutUtf8OnlyAsciiIsSent) {
  TerminalFrame frame = Blank();
  for (int code = 0; code < 256; ++code) SetCell(frame, code / 64, code % 64, code, 0x07);
  TerminalCapabilities capabilities = TrueColour();
  capabilities.utf8 = false;
  TerminalFrameWriter writer(capabilities, {});
  const std::string out = Render(writer, frame);
  for (char byte : out) ASSERT_LT(static_cast<uint8_t>(byte), 0x80);
  FakeTerminal terminal(80, 25);
  terminal.Feed(out);
  EXPECT_EQ(terminal.Row(2).substr(0x33, 12), "|++++++|++++");  // 0xB3 to 0xBE
  EXPECT_EQ(terminal.at(3, 0xDB - 0xC0).code, U'#');
  EXPECT_EQ(terminal.at('A' / 64, 'A' % 64).code, U'A');
}

struct ColourCase {
  const char* name;
  TerminalCapabilities capabilities;
  TerminalStyle style;
  uint8_t attribute;
  bool blinkShown;
  Colour foreground;
  Colour background;
  bool bold = false;
  bool blink = false;
  bool underline = false;
};

Colour Rgb(uint32_t rgb) { return {Colour::Kind::kRgb, rgb}; }
Colour Ansi(uint32_t n) { return {Colour::Kind::kAnsi, n}; }

TEST(TerminalFrameTest, AttributesBecomeTheirColours) {
  const TerminalStyle colour{};
  const TerminalStyle blinking{false, true};
  const TerminalStyle mono{true, false};
  const ColourCase cases[] = {
      {"grey on black", TrueColour(), colour, 0x07, true, Rgb(0xAAAAAA), Rgb(0x000000)},
      {"white on blue", TrueColour(), colour, 0x1F, true, Rgb(0xFFFFFF), Rgb(0x0000AA)},
      {"brown is the VGA's", TrueColour(), colour, 0x06, true, Rgb(0xAA5500), Rgb(0x000000)},
      {"yellow on red", TrueColour(), colour, 0x4E, true, Rgb(0xFFFF55), Rgb(0xAA0000)},
      {"dark grey on light grey", TrueColour(), colour, 0x78, true, Rgb(0x555555), Rgb(0xAAAAAA)},
      {"the blink bit brightens the background", TrueColour(), colour, 0x9F, true, Rgb(0xFFFFFF),
       Rgb(0x5555FF)},
      {"blinking, shown", TrueColour(), blinking, 0x9F, true, Rgb(0xFFFFFF), Rgb(0x0000AA)},
      {"blinking, hidden", TrueColour(), blinking, 0x9F, false, Rgb(0x0000AA), Rgb(0x0000AA)},
      {"ANSI: blue is ANSI 4", Ansi16(), colour, 0x1F, true, Ansi(15), Ansi(4)},
      {"ANSI: cyan on brown", Ansi16(), colour, 0x63, true, Ansi(6), Ansi(3)},
      {"ANSI: bright background", Ansi16(), colour, 0xC0, true, Ansi(0), Ansi(9)},
      {"console: bright by bold and blink", LinuxConsole(), colour, 0xCE, true, Ansi(3), Ansi(1),
       true, true},
      {"console: plain", LinuxConsole(), colour, 0x17, true, Ansi(7), Ansi(4)},
      {"mono: normal", TrueColour(), mono, 0x07, true, Rgb(0xAAAAAA), Rgb(0x000000)},
      {"mono: bright", TrueColour(), mono, 0x0F, true, Rgb(0xFFFFFF), Rgb(0x000000)},
      {"mono: reverse", TrueColour(), mono, 0x70, true, Rgb(0x000000), Rgb(0xAAAAAA)},
      {"mono: underline", TrueColour(), mono, 0x01, true, Rgb(0xAAAAAA), Rgb(0x000000), false,
       false, true},
      {"mono: nothing shows", TrueColour(), mono, 0x08, true, Rgb(0x000000), Rgb(0x000000)},
      {"mono: a colour's attribute is bright text", TrueColour(), mono, 0x1E, true, Rgb(0xFFFFFF),
       Rgb(0x000000)},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalFrame frame = Blank();
    frame.blinkShown = c.blinkShown;
    SetCell(frame, 3, 5, 'x', c.attribute);
    TerminalFrameWriter writer(c.capabilities, c.style);
    FakeTerminal terminal(80, 25);
    terminal.Feed(Render(writer, frame));
    const FakeTerminal::Cell& cell = terminal.at(3, 5);
    EXPECT_EQ(cell.code, U'x');
    EXPECT_EQ(cell.foreground, c.foreground);
    EXPECT_EQ(cell.background, c.background);
    EXPECT_EQ(cell.bold, c.bold);
    EXPECT_EQ(cell.blink, c.blink);
    EXPECT_EQ(cell.underline, c.underline);
  }
}

// A frame already shown sends nothing; one changed cell sends its place and glyph, and its
// colour only where that changed.
TEST(TerminalFrameTest, ChangesSendOnlyThemselves) {
  struct Case {
    const char* name;
    uint8_t character;
    uint8_t attribute;
    std::string expected;
  };
  const Case cases[] = {
      {"a character", 'X', 0x1F, "\x1b[13;41HX"},
      {"a glyph", 0xDB, 0x1F, "\x1b[13;41H\xe2\x96\x88"},
      {"a character and its foreground", 'X', 0x1E, "\x1b[13;41H\x1b[38;2;255;255;85mX"},
      {"its background", ' ', 0x4F, "\x1b[13;41H\x1b[48;2;170;0;0m "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalFrameWriter writer(TrueColour(), {});
    TerminalFrame frame = Blank(0x1F);
    Render(writer, frame);
    EXPECT_EQ(Render(writer, frame), "");
    SetCell(frame, 12, 40, c.character, c.attribute);
    const std::string out = Render(writer, frame);
    EXPECT_EQ(out, c.expected);
    EXPECT_LE(out.size(), 32u);
  }
}

// Nearby changes are reached by short moves, or by writing again the few cells between.
TEST(TerminalFrameTest, CursorMovesAreShort) {
  TerminalFrameWriter writer(TrueColour(), {});
  TerminalFrame frame = Blank();
  Render(writer, frame);
  SetCell(frame, 5, 10, 'a', 0x07);
  SetCell(frame, 5, 12, 'b', 0x07);  // one cell between: written again
  SetCell(frame, 5, 30, 'c', 0x07);  // further: a move forward
  SetCell(frame, 6, 0, 'd', 0x07);   // the next line's start
  SetCell(frame, 7, 0, 'e', 0x07);
  EXPECT_EQ(Render(writer, frame), "\x1b[6;11Ha b\x1b[17Cc\r\nd\r\ne");
}

// However the screen changes, what the terminal shows afterwards is the frame: a long run of
// random changes, read back cell by cell, against a model of the terminal.
TEST(TerminalFrameTest, ManyRandomChangesLeaveTheTerminalShowingEachFrame) {
  for (const TerminalCapabilities& capabilities : {TrueColour(), Ansi16(), LinuxConsole()}) {
    std::mt19937 random(7);
    TerminalFrameWriter writer(capabilities, {});
    FakeTerminal terminal(100, 30);  // larger than the screen, as terminals often are
    TerminalFrame frame = Blank();
    for (int step = 0; step < 150; ++step) {
      const int changes = static_cast<int>(random() % 40);
      for (int k = 0; k < changes; ++k) {
        const int at = static_cast<int>(random() % 2000);
        const int run = static_cast<int>(random() % 6) + 1;
        const uint8_t attribute = static_cast<uint8_t>(random() % 4 == 0 ? random() : 0x1F);
        for (int r = 0; r < run && at + r < 2000; ++r) {
          SetCell(frame, (at + r) / 80, (at + r) % 80, static_cast<uint8_t>(random()), attribute);
        }
      }
      frame.cursorShown = random() % 2 == 0;
      frame.cursorRow = static_cast<int>(random() % 25);
      frame.cursorColumn = static_cast<int>(random() % 80);
      frame.blockCursor = random() % 2 == 0;
      if (step % 97 == 50) writer.Invalidate();
      terminal.Feed(Render(writer, frame));
      ASSERT_TRUE(terminal.unknown().empty()) << terminal.unknown().front();

      TerminalFrameWriter fresh(capabilities, {});
      FakeTerminal expected(100, 30);
      expected.Feed(Render(fresh, frame));
      for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
          const FakeTerminal::Cell& got = terminal.at(row, column);
          const FakeTerminal::Cell& want = expected.at(row, column);
          ASSERT_EQ(got.code, Cp437ToUnicode(frame.cells[(row * 80 + column) * 2]))
              << "step " << step << " at " << row << "," << column;
          ASSERT_TRUE(got.foreground == want.foreground && got.background == want.background &&
                      got.bold == want.bold && got.blink == want.blink)
              << "step " << step << " at " << row << "," << column;
        }
      }
      ASSERT_EQ(terminal.cursorShown(), frame.cursorShown) << "step " << step;
      if (frame.cursorShown) {
        ASSERT_EQ(terminal.cursorRow(), frame.cursorRow) << "step " << step;
        ASSERT_EQ(terminal.cursorColumn(), frame.cursorColumn) << "step " << step;
        ASSERT_EQ(terminal.cursorStyle(), capabilities.linuxConsole
                                              ? (frame.blockCursor ? 106 : 102)
                                              : (frame.blockCursor ? 1 : 3));
      }
    }
  }
}

// The cursor follows the BIOS cursor of page 0: its place, its shape (a block where the shape
// starts at the cell's top line, an underline otherwise), hidden by bit 13 or off the screen.
TEST(TerminalFrameTest, TheCursorIsTheBiosCursor) {
  struct Case {
    const char* name;
    uint16_t shape;
    int row;
    int column;
    bool shown;
    bool block;
  };
  const Case cases[] = {
      {"the BIOS's underline", 0x0607, 3, 4, true, false},
      {"a block", 0x000D, 3, 4, true, true},
      {"half", 0x050D, 24, 79, true, false},
      {"hidden", 0x2607, 3, 4, false, false},
      {"off the screen", 0x0607, 25, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Display display;
    display.SetCursor(0, c.row, c.column);
    display.SetCursorShape(c.shape);
    const TerminalFrame frame = TerminalFrame::Of(display);
    EXPECT_EQ(frame.cursorShown, c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(frame.blockCursor, c.block);
    TerminalFrameWriter writer(TrueColour(), {});
    FakeTerminal terminal(80, 25);
    terminal.Feed(Render(writer, frame));
    EXPECT_TRUE(terminal.cursorShown());
    EXPECT_EQ(terminal.cursorRow(), c.row);
    EXPECT_EQ(terminal.cursorColumn(), c.column);
    EXPECT_EQ(terminal.cursorStyle(), c.block ? 1 : 3);
  }
}

TEST(TerminalCapabilitiesTest, FromTheEnvironment) {
  struct Case {
    const char* name;
    TerminalEnvironment environment;
    bool trueColour;
    bool linuxConsole;
    bool utf8;
    bool mouse;
  };
  const Case cases[] = {
      {"xterm says nothing of colour",
       {"xterm-256color", "", "", "en_US.UTF-8"},
       false,
       false,
       true,
       true},
      {"COLORTERM=truecolor",
       {"xterm-256color", "truecolor", "", "C.UTF-8"},
       true,
       false,
       true,
       true},
      {"COLORTERM=24bit", {"tmux-256color", "24bit", "", ""}, true, false, true, true},
      {"kitty", {"xterm-kitty", "", "", ""}, true, false, true, true},
      {"a direct-colour TERM", {"xterm-direct", "", "", ""}, true, false, true, true},
      {"iTerm by its program", {"xterm-256color", "", "iTerm.app", ""}, true, false, true, true},
      {"the Linux console", {"linux", "truecolor", "", "C.UTF-8"}, false, true, true, false},
      {"a Latin-1 locale", {"xterm", "", "", "de_DE.ISO-8859-1"}, false, false, false, true},
      {"a locale without a character set", {"xterm", "", "", "en_US"}, false, false, false, true},
      {"the POSIX locale", {"screen", "", "", "POSIX"}, false, false, true, true},
      {"a dumb terminal", {"dumb", "", "", ""}, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TerminalCapabilities capabilities = DetectTerminalCapabilities(c.environment);
    EXPECT_EQ(capabilities.trueColour, c.trueColour);
    EXPECT_EQ(capabilities.linuxConsole, c.linuxConsole);
    EXPECT_EQ(capabilities.utf8, c.utf8);
    EXPECT_EQ(capabilities.mouse, c.mouse);
    EXPECT_EQ(capabilities.keyboardProtocols, c.mouse);
  }
}

}  // namespace
}  // namespace vocamire
