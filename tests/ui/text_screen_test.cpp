#include "ui/text_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_machine.h"
#include "ui/video_bios.h"

namespace vocamire {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes MemoryOf(HeadlessMachine& machine) {
  const auto memory = machine.display().memory();
  return Bytes(memory.begin(), memory.end());
}

size_t Offset(int page, int row, int column) {
  return static_cast<size_t>(page) * 4096 + static_cast<size_t>(row - 1) * 160 +
         static_cast<size_t>(column - 1) * 2;
}

// Every printing case: what is printed, and the cells it must write (all others unchanged).
TEST(TextScreenTest, PrintAtWritesFromTheCellOnWrapsAndStopsAtNul) {
  struct Cell {
    int page, row, column;
    char character;
  };
  struct Case {
    const char* name;
    std::string text;
    int page, row, column;
    std::vector<Cell> written;
  };
  const Case cases[] = {
      {"empty text", "", 0, 1, 1, {}},
      {"a text that begins with NUL", std::string("\0AB", 3), 0, 1, 1, {}},
      {"stops at NUL", std::string("AB\0CD", 5), 0, 2, 5, {{0, 2, 5, 'A'}, {0, 2, 6, 'B'}}},
      {"page 4", "AB", 4, 1, 1, {}},
      {"page -1", "AB", -1, 1, 1, {}},
      {"page 1", "AB", 1, 1, 1, {{1, 1, 1, 'A'}, {1, 1, 2, 'B'}}},
      {"ten characters at column 75 wrap",
       "0123456789",
       0,
       3,
       75,
       {{0, 3, 75, '0'},
        {0, 3, 76, '1'},
        {0, 3, 77, '2'},
        {0, 3, 78, '3'},
        {0, 3, 79, '4'},
        {0, 3, 80, '5'},
        {0, 4, 1, '6'},
        {0, 4, 2, '7'},
        {0, 4, 3, '8'},
        {0, 4, 4, '9'}}},
      // Past the last row the text runs on into the page's unused bytes, as on the PC.
      {"past the last row", "ABC", 0, 25, 80, {{0, 25, 80, 'A'}, {0, 26, 1, 'B'}, {0, 26, 2, 'C'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine machine;
    TextScreen screen(machine);
    Bytes expected = MemoryOf(machine);
    for (const Cell& cell : c.written) {
      expected[Offset(cell.page, cell.row, cell.column)] = static_cast<uint8_t>(cell.character);
      expected[Offset(cell.page, cell.row, cell.column) + 1] = 0x1E;
    }
    screen.PrintAt(c.text, c.page, c.row, c.column, 0x1E);
    EXPECT_EQ(MemoryOf(machine), expected);
  }
}

TEST(TextScreenTest, PrintAtNeverWritesPastTheTextMemory) {
  HeadlessMachine machine;
  TextScreen screen(machine);
  screen.PrintAt(std::string(200, 'Z'), 3, 25, 1, 0x70);
  const Bytes memory = MemoryOf(machine);
  EXPECT_EQ(memory.size(), 16384u);
  EXPECT_EQ(memory[16382], 'Z');
  EXPECT_EQ(memory[16383], 0x70);
  // A cell before the start of the memory is not written.
  screen.PrintAt("Q", 0, 0, 1, 0x70);
  screen.PrintAt("Q", 0, 1, -5, 0x70);
  EXPECT_EQ(MemoryOf(machine), memory);
}

TEST(TextScreenTest, PrintAtBiosGoesThroughTheVideoBiosWhenTheFlagIsSet) {
  HeadlessMachine machine;
  TextScreen screen(machine);
  const std::string text("A\0B", 3);
  screen.PrintAtBios(text, 0, 2, 1, 0x1F);
  EXPECT_EQ(machine.ScreenText(2, 1, 2, 5), "A\n");  // the flag clear: PrintAt, NUL stops

  screen.SetBiosOutput();
  EXPECT_TRUE(screen.biosOutput());
  screen.PrintAtBios(text, 1, 3, 79, 0x1F);
  // NUL written (as a blank glyph), the column running on into the next row.
  const auto page1 = machine.display().page(1);
  EXPECT_EQ(page1[Offset(0, 3, 79)], 'A');
  EXPECT_EQ(page1[Offset(0, 3, 80)], 0x00);
  EXPECT_EQ(page1[Offset(0, 3, 80) + 1], 0x1F);
  EXPECT_EQ(page1[Offset(0, 4, 1)], 'B');
  // The cursor of that page stays on the last character written.
  EXPECT_EQ(machine.display().cursor(1).row, 2);
  EXPECT_EQ(machine.display().cursor(1).column, 80);

  screen.ClearBiosOutput();
  screen.PrintAtBios(text, 0, 5, 1, 0x1F);
  EXPECT_EQ(machine.ScreenText(5, 1, 5, 5), "A\n");
}

TEST(TextScreenTest, FillAttributeKeepsTheCharacters) {
  struct Case {
    const char* name;
    int page, row, column, count;
    std::vector<size_t> cells;  // offsets whose attribute becomes 0x4F
  };
  const Case cases[] = {
      {"count 0", 0, 1, 1, 0, {}},
      {"page 4", 4, 1, 1, 3, {}},
      {"negative count", 0, 1, 1, -2, {}},
      {"runs on into the next row",
       0,
       1,
       79,
       3,
       {Offset(0, 1, 79), Offset(0, 1, 80), Offset(0, 2, 1)}},
      {"page 2", 2, 10, 10, 1, {Offset(2, 10, 10)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine machine;
    TextScreen screen(machine);
    screen.PrintAt(std::string(80, 'x'), c.page, c.row, 1, 0x07);
    Bytes expected = MemoryOf(machine);
    for (size_t offset : c.cells) expected[offset + 1] = 0x4F;
    screen.FillAttribute(c.page, c.row, c.column, 0x4F, c.count);
    EXPECT_EQ(MemoryOf(machine), expected);
  }
}

TEST(TextScreenTest, DrawBoxStylesAndCornersInEitherOrder) {
  struct Case {
    const char* name;
    int style;
    int top, left, bottom, right;
    const char* drawn;  // rows 1 to 6, columns 1 to 8
  };
  const Case cases[] = {
      {"single", 1, 2, 2, 5, 7,
       "xxxxxxxx\n"
       "x┌────┐x\n"
       "x│xxxx│x\n"
       "x│xxxx│x\n"
       "x└────┘x\n"
       "xxxxxxxx\n"},
      {"double, corners bottom-right first", 2, 5, 7, 2, 2,
       "xxxxxxxx\n"
       "x╔════╗x\n"
       "x║xxxx║x\n"
       "x║xxxx║x\n"
       "x╚════╝x\n"
       "xxxxxxxx\n"},
      {"double across, single down", 3, 2, 2, 5, 7,
       "xxxxxxxx\n"
       "x╒════╕x\n"
       "x│xxxx│x\n"
       "x│xxxx│x\n"
       "x╘════╛x\n"
       "xxxxxxxx\n"},
      {"single across, double down, swapped columns only", 4, 2, 7, 5, 2,
       "xxxxxxxx\n"
       "x╓────╖x\n"
       "x║xxxx║x\n"
       "x║xxxx║x\n"
       "x╙────╜x\n"
       "xxxxxxxx\n"},
      {"shade 0xB1", 0xB1, 2, 2, 4, 5,
       "xxxxxxxx\n"
       "x▒▒▒▒xxx\n"
       "x▒xx▒xxx\n"
       "x▒▒▒▒xxx\n"
       "xxxxxxxx\n"
       "xxxxxxxx\n"},
      {"one column wide: the left corners", 1, 2, 3, 5, 3,
       "xxxxxxxx\n"
       "xx┌xxxxx\n"
       "xx│xxxxx\n"
       "xx│xxxxx\n"
       "xx└xxxxx\n"
       "xxxxxxxx\n"},
      {"one row high: the top row only", 2, 3, 2, 3, 6,
       "xxxxxxxx\n"
       "xxxxxxxx\n"
       "x╔═══╗xx\n"
       "xxxxxxxx\n"
       "xxxxxxxx\n"
       "xxxxxxxx\n"},
      {"two by two: corners only", 1, 2, 2, 3, 3,
       "xxxxxxxx\n"
       "x┌┐xxxxx\n"
       "x└┘xxxxx\n"
       "xxxxxxxx\n"
       "xxxxxxxx\n"
       "xxxxxxxx\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine machine;
    TextScreen screen(machine);
    for (int row = 1; row <= 6; ++row) screen.PrintAt("xxxxxxxx", 0, row, 1, 0x07);
    screen.DrawBox(0, c.style, 0x1E, 0, c.top, c.left, c.bottom, c.right);
    EXPECT_EQ(machine.ScreenText(1, 1, 6, 8), c.drawn);
  }
}

TEST(TextScreenTest, DrawBoxFillBlanksTheInsideInItsAttribute) {
  HeadlessMachine machine;
  TextScreen screen(machine);
  for (int row = 1; row <= 5; ++row) screen.PrintAt("xxxxxx", 0, row, 1, 0x07);
  screen.DrawBox(0x70, 2, 0x1F, 0, 1, 1, 4, 5);
  EXPECT_EQ(machine.ScreenText(1, 1, 5, 6),
            "╔═══╗x\n"
            "║   ║x\n"
            "║   ║x\n"
            "╚═══╝x\n"
            "xxxxxx\n");
  EXPECT_EQ(machine.AttributeText(1, 1, 5, 6),
            "1F 1F 1F 1F 1F 07\n"
            "1F 70 70 70 1F 07\n"
            "1F 70 70 70 1F 07\n"
            "1F 1F 1F 1F 1F 07\n"
            "07 07 07 07 07 07\n");
}

TEST(TextScreenTest, DrawBoxOnAPageOutsideTheMemoryWritesNothing) {
  HeadlessMachine machine;
  TextScreen screen(machine);
  const Bytes before = MemoryOf(machine);
  screen.DrawBox(0x70, 1, 0x1F, 4, 1, 1, 25, 80);
  screen.DrawBox(0x70, 1, 0x1F, -1, 1, 1, 25, 80);
  EXPECT_EQ(MemoryOf(machine), before);
}

// Fills page 0 with a pattern in which every cell differs.
void FillPattern(HeadlessMachine& machine) {
  auto memory = machine.display().memory();
  for (size_t i = 0; i < 4000; ++i) memory[i] = static_cast<uint8_t>(i * 7 + i / 256);
}

TEST(TextScreenTest, SaveRegionFillsRowsTimesColumnsCellsAndRestoresThem) {
  HeadlessMachine machine;
  TextScreen screen(machine);
  FillPattern(machine);
  const Bytes screenBefore = MemoryOf(machine);
  Bytes buffer(2000, 0xEE);
  screen.SaveRegion(80, 9, 3, 14, 80, buffer, 10);
  // 6 x 78 cells, row after row, from offset 10 on; nothing else of the buffer.
  constexpr size_t kCells = 6 * 78;
  for (size_t k = 0; k < kCells; ++k) {
    const size_t from = Offset(0, 9 + static_cast<int>(k / 78), 3 + static_cast<int>(k % 78));
    ASSERT_EQ(buffer[10 + 2 * k], screenBefore[from]) << k;
    ASSERT_EQ(buffer[11 + 2 * k], screenBefore[from + 1]) << k;
  }
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(buffer[i], 0xEE);
  for (size_t i = 10 + 2 * kCells; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << i;

  // Restored onto a cleared page: exactly the rectangle comes back.
  machine.display().SetVideoMode(3);
  Bytes expected = MemoryOf(machine);
  for (int row = 9; row <= 14; ++row) {
    for (int column = 3; column <= 80; ++column) {
      expected[Offset(0, row, column)] = screenBefore[Offset(0, row, column)];
      expected[Offset(0, row, column) + 1] = screenBefore[Offset(0, row, column) + 1];
    }
  }
  screen.RestoreRegion(80, 9, 3, 14, 80, buffer, 10);
  EXPECT_EQ(MemoryOf(machine), expected);
}

TEST(TextScreenTest, RegionsNeverReachPastTheirAreas) {
  HeadlessMachine machine;
  TextScreen screen(machine);
  FillPattern(machine);
  // A buffer too small for the rectangle holds its first cells only.
  Bytes small(7, 0xEE);
  screen.SaveRegion(80, 1, 1, 2, 80, small, 0);
  const Bytes memory = MemoryOf(machine);
  EXPECT_EQ(Bytes(small.begin(), small.begin() + 6), Bytes(memory.begin(), memory.begin() + 6));
  EXPECT_EQ(small[6], 0xEE);
  // Corners in the wrong order, a row width of 0, an offset past the buffer: nothing.
  Bytes buffer(100, 0xEE);
  screen.SaveRegion(80, 5, 1, 4, 10, buffer, 0);
  screen.SaveRegion(0, 1, 1, 2, 10, buffer, 0);
  screen.SaveRegion(80, 1, 1, 2, 10, buffer, 500);
  EXPECT_EQ(buffer, Bytes(100, 0xEE));
  // Rows past the text memory are left alone on the way back.
  const Bytes before = MemoryOf(machine);
  screen.RestoreRegion(80, 200, 1, 210, 80, Bytes(20000, 0x41), 0);
  EXPECT_EQ(MemoryOf(machine), before);
}

TEST(TextScreenTest, SavePageCopiesWholeCells) {
  struct Case {
    size_t count;
    size_t copied;
  };
  const Case cases[] = {{4000, 4000}, {5, 4}, {1, 0}, {0, 0}, {20000, 16384}};
  for (const Case& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count));
    HeadlessMachine machine;
    TextScreen screen(machine);
    FillPattern(machine);
    const Bytes memory = MemoryOf(machine);
    Bytes buffer(20002, 0xEE);
    screen.SavePage(buffer, 2, c.count);
    for (size_t i = 0; i < buffer.size(); ++i) {
      const bool copied = i >= 2 && i < 2 + c.copied;
      ASSERT_EQ(buffer[i], copied ? memory[i - 2] : 0xEE) << i;
    }
    machine.display().SetVideoMode(3);
    Bytes expected = MemoryOf(machine);
    std::copy(memory.begin(), memory.begin() + static_cast<long>(c.copied), expected.begin());
    screen.RestorePage(buffer, 2, c.count);
    EXPECT_EQ(MemoryOf(machine), expected);
  }
}

TEST(MoveBytesTest, OverlappingMovesAreSafeInBothDirections) {
  struct Case {
    const char* name;
    size_t from, count, to;
    std::string expected;
  };
  const Case cases[] = {
      {"forwards over itself", 0, 4, 2, "ABABCDGH"},  // copied from the last byte backwards
      {"backwards over itself", 2, 4, 0, "CDEFEFGH"},
      {"onto itself", 1, 6, 1, "ABCDEFGH"},
      {"count past the end", 4, 100, 1, "AEFGHFGH"},
      {"offset past the end", 9, 2, 0, "ABCDEFGH"},
      {"zero count", 0, 0, 3, "ABCDEFGH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string area = "ABCDEFGH";
    std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(area.data()), area.size());
    MoveBytes(bytes, c.from, c.count, bytes, c.to);
    EXPECT_EQ(area, c.expected);
  }
}

TEST(MoveBytesTest, CopiesBetweenTheTextMemoryAndABuffer) {
  HeadlessMachine machine;
  TextScreen screen(machine);
  screen.PrintAt("HELLO", 0, 2, 1, 0x1F);
  Bytes buffer(10, 0);
  MoveBytes(screen.TextMemory(), Offset(0, 2, 1), 10, buffer, 0);
  MoveBytes(buffer, 0, 10, screen.TextMemory(), Offset(0, 7, 3));
  EXPECT_EQ(machine.ScreenText(7, 1, 7, 10), "  HELLO\n");
  EXPECT_EQ(machine.AttributeText(7, 3, 7, 7), "1F 1F 1F 1F 1F\n");
}

TEST(TextScreenTest, QueryAdapterReportsTheEmulatedAdapter) {
  struct Case {
    EmulatedAdapter adapter;
    AdapterFlags flags;
    int egaMemoryKb;
    int videoMode;
  };
  const Case cases[] = {
      {EmulatedAdapter::kMda, 0x02, 0, 7},   {EmulatedAdapter::kHercules, 0x42, 0, 7},
      {EmulatedAdapter::kCga, 0x81, 0, 3},   {EmulatedAdapter::kEga, 0x84, 256, 3},
      {EmulatedAdapter::kVga, 0x90, 256, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.adapter));
    HeadlessMachine::Options options;
    options.adapter = c.adapter;
    HeadlessMachine machine(std::move(options));
    const AdapterReport report = QueryAdapter(machine);
    EXPECT_EQ(report.flags, c.flags);
    EXPECT_EQ(report.egaMemoryKb, c.egaMemoryKb);
    EXPECT_EQ(report.videoMode, c.videoMode);
    EXPECT_EQ(report.rows, 25);
    EXPECT_EQ(report.columns, 80);
  }
}

TEST(TextScreenTest, QueryAdapterRowsWithoutTheFontCallAreKnownForTextModesOnly) {
  struct Case {
    EmulatedAdapter adapter;
    uint8_t mode;
    int rows;
  };
  const Case cases[] = {{EmulatedAdapter::kCga, 4, 0},
                        {EmulatedAdapter::kCga, 2, 25},
                        {EmulatedAdapter::kMda, 7, 25},
                        {EmulatedAdapter::kVga, 4, 25},
                        {EmulatedAdapter::kEga, 0x10, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    HeadlessMachine::Options options;
    options.adapter = c.adapter;
    HeadlessMachine machine(std::move(options));
    VideoRegisters setMode;
    setMode.al = c.mode;
    Status status = -1;
    CallVideoBios(machine.display(), setMode, status);
    EXPECT_EQ(QueryAdapter(machine).videoMode, c.mode);
    EXPECT_EQ(QueryAdapter(machine).rows, c.rows);
  }
}

TEST(TextScreenTest, DisplayMemoryIsChosenFromTheAdapterOnFirstUse) {
  struct Case {
    EmulatedAdapter adapter;
    uint16_t segment;
    bool retraceWait;        // as chosen
    bool colourRetraceWait;  // after SetDisplayMemory(0xB800): no EGA or VGA answers
  };
  const Case cases[] = {
      {EmulatedAdapter::kMda, 0xB000, false, true},
      {EmulatedAdapter::kHercules, 0xB000, false, true},
      {EmulatedAdapter::kCga, 0xB800, true, true},
      {EmulatedAdapter::kEga, 0xB800, false, false},
      {EmulatedAdapter::kVga, 0xB800, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.adapter));
    HeadlessMachine::Options options;
    options.adapter = c.adapter;
    HeadlessMachine machine(std::move(options));
    TextScreen screen(machine);
    EXPECT_EQ(screen.DisplayMemory(), c.segment);
    EXPECT_EQ(screen.RetraceWait(), c.retraceWait);
    screen.SetDisplayMemory(0xB000);
    EXPECT_EQ(screen.DisplayMemory(), 0xB000);
    EXPECT_FALSE(screen.RetraceWait());
    screen.SetDisplayMemory(0xB800);
    EXPECT_EQ(screen.RetraceWait(), c.colourRetraceWait);
    screen.SetDisplayMemory(0);  // chosen again at the next use
    EXPECT_EQ(screen.DisplayMemory(), c.segment);
  }
}

TEST(VideoBiosTest, TheCallsTheScreensUse) {
  HeadlessMachine machine;
  Display& display = machine.display();
  Status status = -1;
  auto call = [&](VideoRegisters registers) {
    CallVideoBios(display, registers, status);
    EXPECT_EQ(status, 0);
    return registers;
  };

  VideoRegisters shape;
  shape.ah = 0x01;
  shape.ch = 0x05;
  shape.cl = 0x0D;
  call(shape);
  EXPECT_EQ(display.cursorShape(), 0x050D);

  VideoRegisters place;
  place.ah = 0x02;
  place.bh = 2;
  place.dh = 10;
  place.dl = 79;
  call(place);
  VideoRegisters read;
  read.ah = 0x03;
  read.bh = 2;
  read = call(read);
  EXPECT_EQ(read.dh, 10);
  EXPECT_EQ(read.dl, 79);
  EXPECT_EQ(read.ch, 0x05);
  EXPECT_EQ(read.cl, 0x0D);

  // Three cells from the cursor on, running into the next row; the cursor stays.
  VideoRegisters write;
  write.ah = 0x09;
  write.al = 0xDB;
  write.bh = 2;
  write.bl = 0x4E;
  write.cl = 3;
  call(write);
  const auto page2 = display.page(2);
  for (size_t offset : {Offset(0, 11, 80), Offset(0, 12, 1), Offset(0, 12, 2)}) {
    EXPECT_EQ(page2[offset], 0xDB);
    EXPECT_EQ(page2[offset + 1], 0x4E);
  }
  EXPECT_EQ(page2[Offset(0, 12, 3)], ' ');
  EXPECT_EQ(display.cursor(2).column, 79);

  VideoRegisters under;
  under.ah = 0x08;
  under.bh = 2;
  under = call(under);
  EXPECT_EQ(under.al, 0xDB);
  EXPECT_EQ(under.ah, 0x4E);

  // A page outside 0 to 3 writes nothing.
  const Bytes before = MemoryOf(machine);
  write.bh = 4;
  call(write);
  EXPECT_EQ(MemoryOf(machine), before);

  // Mode 7 with the keep-memory bit leaves the text; without it the pages are cleared.
  VideoRegisters keep;
  keep.al = 0x87;
  call(keep);
  VideoRegisters mode;
  mode.ah = 0x0F;
  mode = call(mode);
  EXPECT_EQ(mode.al, 7);
  EXPECT_EQ(mode.ah, 80);
  EXPECT_EQ(mode.bh, 0);
  EXPECT_EQ(MemoryOf(machine), before);
  VideoRegisters clear;
  clear.al = 0x03;
  call(clear);
  EXPECT_EQ(display.page(2)[Offset(0, 11, 80)], ' ');
  EXPECT_EQ(display.cursor(2).row, 0);

  // A call this BIOS does not answer leaves every register as it was.
  VideoRegisters other;
  other.ah = 0x4F;
  other.al = 1;
  other.bl = 2;
  other.si = 3;
  const VideoRegisters after = call(other);
  EXPECT_EQ(after.ah, 0x4F);
  EXPECT_EQ(after.al, 1);
  EXPECT_EQ(after.bl, 2);
  EXPECT_EQ(after.si, 3);
}

}  // namespace
}  // namespace vocamire
