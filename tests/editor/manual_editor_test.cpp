// The manual editor in text mode on the headless machine: the full redraw, scroll mode's keys
// and buttons, the thumb, cursor mode with the mark and the block commands, help, messages
// and the way out.
#include "editor/manual_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

using testing::Counting;
using testing::Cut;
using testing::EditorFixture;
using Bytes = std::vector<uint8_t>;

// Columns of the text mode's default zoom 5: 32 words, 64 bytes.
constexpr size_t kColumn = 64;
// Input comes 5 s apart: a redraw plays at most one window, 2.4 s at zoom 5.
constexpr int64_t kStepMs = 5000;
int64_t Step(int n) { return n * kStepMs; }

// A column of the given bar height: words alternating 0 and a value whose 31 steps sum to
// height x D (D = 131070 at zoom 5); 8 the full swing.
Bytes ColumnOfHeight(int height) {
  Bytes column(kColumn, 0);
  const int value = height >= 8 ? 0x8000 : height * 131070 / 31 + 1;
  for (size_t i = 2; i < kColumn; i += 4) {
    column[i] = static_cast<uint8_t>(value & 0xFF);
    column[i + 1] = static_cast<uint8_t>(value >> 8);
  }
  return column;
}

Bytes ColumnsOfHeights(const std::vector<int>& heights) {
  Bytes bytes;
  for (const int h : heights) {
    const Bytes column = ColumnOfHeight(h);
    bytes.insert(bytes.end(), column.begin(), column.end());
  }
  return bytes;
}

Bytes Insert(const Bytes& bytes, size_t at, const Bytes& piece) {
  Bytes out = bytes;
  out.insert(out.begin() + static_cast<long>(at), piece.begin(), piece.end());
  return out;
}

// The window's numbers in a capture: start, end, length, seconds and the zoom level.
struct Numbers {
  std::string start, end, length, seconds, zoom;
  bool operator==(const Numbers&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Numbers& n) {
  return out << n.start << " " << n.end << " " << n.length << " " << n.seconds << " [" << n.zoom
             << "]";
}
std::string Cells(const std::string& row, size_t column, size_t count) {
  return row.size() >= column ? row.substr(column - 1, count) : std::string();
}
Numbers NumbersIn(const EditorFixture& f, size_t capture) {
  const std::string row20 = f.CapturedRow(capture, 20);
  const std::string row22 = f.CapturedRow(capture, 22);
  return {Cells(row20, 12, 5), Cells(row20, 21, 5), Cells(row22, 8, 5), Cells(row22, 21, 4),
          Cells(f.CapturedRow(capture, 24), 19, 1)};
}

// Row 18 as drawn: the arrows and the dark shades, the thumb at its column.
std::string ScrollBarWithThumb(int thumb) {
  std::string row = "←";
  for (int column = 2; column <= 79; ++column) row += column == thumb ? "▒" : "▓";
  return row + "→";
}

std::string Repeated(std::string_view glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

std::string ScreenName(const EditorFixture& f, size_t capture) {
  const std::string row = f.CapturedRow(capture, 1);
  return row.substr(0, row.find(' '));
}

TEST(ManualEditorTest, TheFullRedrawShowsTheGraphTheBarAndTheNumbers) {
  EditorFixture f;
  f.Load(ColumnsOfHeights({0, 1, 2, 3, 8, 0, 5}));  // 448 bytes
  f.Capture(Step(1));
  f.Key(Step(2), key_codes::kEsc, 27);
  f.Run(0);
  ASSERT_EQ(f.machine.captures().size(), 1u);
  EXPECT_EQ(ScreenName(f, 0), "ManualEdit3");
  // Columns 2 to 8 of the screen, k = 0 to 6; beyond the recording, silence.
  const std::string high = "     ▌";     // the bar of 8 alone (rows 2 to 4, 14 to 16)
  const std::string five = "     ▌ ▌";   // and the bar of 5 (rows 5, 6, 12, 13)
  const std::string three = "    ▌▌ ▌";  // and the bar of 3 (rows 7 and 11)
  const std::string two = "   ▌▌▌ ▌";    // and the bar of 2 (rows 8 and 10)
  const std::vector<std::string> rows = {
      high, high,  high, five, five, three, two, " ─▌▌▌▌─▌" + Repeated("─", 71),
      two,  three, five, five, high, high,  high};
  for (int row = 2; row <= 16; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(f.CapturedRow(0, row), rows[static_cast<size_t>(row - 2)]);
  }
  // The position bar covers the "Generating graph data" line: the thumb at column 2.
  EXPECT_EQ(f.CapturedRow(0, 18), ScrollBarWithThumb(2));
  EXPECT_EQ(NumbersIn(f, 0), (Numbers{"00000", "00447", "00448", "00.2", "3"}));
  EXPECT_EQ(f.settings.manualZoom, 5);
  EXPECT_FALSE(f.soundChanged);
  EXPECT_EQ(f.soundLength, 448);
}

TEST(ManualEditorTest, AnImageOf65535BytesLeavesAs65534) {
  EditorFixture f;
  f.Load(Bytes(65535, 0));
  f.Key(Step(1), key_codes::kEsc, 27);
  f.Run(0);
  EXPECT_EQ(f.soundLength, 65534);
  EXPECT_FALSE(f.soundChanged);
}

// Seven columns, loud but for the fourth and fifth, and the bytes one redraw of them plays in
// real time. The first stretch starts at column 2 (paragraph 4: the leftmost column is never
// played and the second one's paragraph is 0), with the bytes of all three counted; the silent
// columns 3 and 4 play each by itself; the stretch of columns 5 and 6 when the silence past the
// recording comes. Each length argument plays one byte more.
const Bytes kSevenColumns = ColumnsOfHeights({8, 8, 8, 0, 0, 8, 8});
constexpr size_t kSevenColumnsPlayed = (3 * kColumn + 1) + 2 * (kColumn + 1) + (2 * kColumn + 1);

TEST(ManualEditorTest, TheRedrawPlaysTheWindowAsItDrawsIt) {
  EditorFixture f;
  f.Load(kSevenColumns);
  f.Key(Step(1), key_codes::kEsc, 27);
  f.Run(0);
  EXPECT_EQ(f.machine.levels().size(), kSevenColumnsPlayed * 8);
}

TEST(ManualEditorTest, DigitsAndUpDownSetTheZoom) {
  struct Case {
    int startZoom;
    uint8_t scanCode;
    uint8_t charCode;
    int zoom;
  };
  const Case cases[] = {
      {5, 0x02, '1', 7},
      {5, 0x08, '7', 1},
      {5, 0x0B, '0', 8},
      {5, 0x09, '8', 5},
      {5, 0x0A, '9', 5},
      {5, key_codes::kDown, 0, 6},
      {5, key_codes::kPageDown, 0, 6},
      {5, key_codes::kUp, 0, 4},
      {5, key_codes::kPageUp, 0, 4},
      {8, key_codes::kDown, 0, 8},
      {1, key_codes::kUp, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("zoom " + std::to_string(c.startZoom) + ", key " + std::to_string(c.scanCode));
    EditorFixture f;
    f.settings.manualZoom = c.startZoom;
    f.Load(ColumnsOfHeights({8, 0, 8}));
    f.Key(Step(1), c.scanCode, c.charCode);
    f.Capture(Step(2));
    f.Key(Step(3), key_codes::kEsc, 27);
    f.Run(0);
    EXPECT_EQ(f.settings.manualZoom, c.zoom);
    EXPECT_EQ(NumbersIn(f, 0).zoom, std::to_string(8 - c.zoom));
  }
}

TEST(ManualEditorTest, ScrollKeysMoveTheWindow) {
  struct Key {
    uint8_t scanCode;
    uint8_t charCode;
  };
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string start;  // 2 x first
    bool beeped;
  };
  const Key right{key_codes::kRight, 0}, left{key_codes::kLeft, 0}, home{key_codes::kHome, 0},
      end{key_codes::kEnd, 0}, ctrlLeft{key_codes::kCtrlLeft, 0},
      ctrlRight{key_codes::kCtrlRight, 0};
  // 10000 words; a window of 2496 words, half of it 1248.
  const std::vector<Case> cases = {
      {"Right", {right}, "04992", false},
      {"Right twice", {right, right}, "09984", false},
      {"Right, Left", {right, left}, "00000", false},
      {"Left at the start beeps", {left}, "00000", true},
      {"End: the last half screen", {end}, "17504", false},
      {"Right on the last page beeps", {end, right}, "17504", true},
      {"Ctrl+Right: half a window", {ctrlRight}, "02496", false},
      {"Ctrl+Left stops at word 1", {ctrlRight, ctrlLeft}, "00002", false},
      {"Ctrl+Left at word 1 does nothing", {ctrlRight, ctrlLeft, ctrlLeft}, "00002", false},
      {"Left reaches 0, with a beep", {ctrlRight, ctrlLeft, left}, "00000", true},
      {"Ctrl+Left at the start does nothing", {ctrlLeft}, "00000", false},
      {"Home", {right, right, home}, "00000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    f.Load(Bytes(20000, 0));
    int n = 1;
    for (const Key& key : c.keys) f.Key(Step(n++), key.scanCode, key.charCode);
    f.Capture(Step(n++));
    f.Key(Step(n), key_codes::kEsc, 27);
    f.Run(0);
    EXPECT_EQ(NumbersIn(f, 0).start, c.start);
    EXPECT_EQ(!f.machine.tones().empty(), c.beeped);
  }
}

TEST(ManualEditorTest, TheButtonsStandForKeys) {
  struct Case {
    bool cursorMode;
    int row;
    int column;
    uint8_t key;
  };
  const Case cases[] = {
      {false, 20, 30, 0x39}, {false, 20, 59, 0x39}, {false, 20, 60, 0},    {false, 20, 63, 0x4D},
      {false, 21, 45, 0x1C}, {false, 21, 79, 0x4B}, {false, 22, 45, 0},    {false, 22, 70, 0x1E},
      {false, 23, 31, 0x13}, {false, 23, 64, 0x48}, {false, 24, 58, 0x16}, {false, 24, 63, 0x50},
      {false, 25, 42, 0x01}, {false, 25, 53, 0x01}, {false, 25, 55, 0},    {false, 25, 56, 0x3B},
      {false, 25, 66, 0x3B}, {false, 25, 67, 0},    {false, 19, 40, 0},    {false, 20, 80, 0},
      {true, 21, 30, 0x2E},  {true, 21, 54, 0},     {true, 21, 55, 0x19},  {true, 22, 40, 0x20},
      {true, 22, 79, 0x16},  {true, 23, 53, 0x12},  {true, 23, 60, 0x39},  {true, 24, 35, 0x31},
      {true, 24, 70, 0x1C},  {true, 25, 45, 0x01},  {true, 25, 60, 0x3B},  {true, 25, 30, 0},
      {true, 20, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cursorMode ? "cursor" : "scroll") + " row " + std::to_string(c.row) +
                 " column " + std::to_string(c.column));
    EXPECT_EQ(
        c.cursorMode ? CursorModeButtonKey(c.row, c.column) : ScrollModeButtonKey(c.row, c.column),
        c.key);
  }
}

TEST(ManualEditorTest, AKeyboardSelectionIsHighlightedCountedAndDeleted) {
  EditorFixture f;
  const Bytes bytes = Counting(20 * kColumn);
  f.Load(bytes);
  f.Key(Step(1), key_codes::kEnter, 13);  // cursor mode on column 0
  f.Capture(Step(1) + 100);
  for (int i = 0; i < 3; ++i) f.Key(Step(1) + 200 + 100 * i, key_codes::kRight);
  f.Key(Step(1) + 600, key_codes::kEnter, 13);  // the mark on column 3
  f.Key(Step(1) + 700, key_codes::kRight);
  f.Key(Step(1) + 800, key_codes::kRight);
  f.Capture(Step(1) + 900);
  f.Key(Step(2), 0x20, 'd');  // D
  f.Capture(Step(3));
  f.Key(Step(4), key_codes::kEsc, 27);
  f.Run(0);
  ASSERT_EQ(f.machine.captures().size(), 3u);
  EXPECT_EQ(ScreenName(f, 0), "ManualEdit4");
  EXPECT_EQ(NumbersIn(f, 0), (Numbers{"00000", "00063", "00064", "00.1", "3"}));
  EXPECT_EQ(ScreenName(f, 1), "ManualEdit5");
  EXPECT_EQ(NumbersIn(f, 1), (Numbers{"00192", "00383", "00192", "00.1", "3"}));
  EXPECT_EQ(ScreenName(f, 2), "ManualEdit3");
  EXPECT_EQ(f.Image(), Cut(bytes, 192, 384));
  EXPECT_TRUE(f.soundChanged);
  EXPECT_EQ(f.soundLength, bytes.size() - 192);
}

TEST(ManualEditorTest, TheHighlightFollowsTheCursorFromTheMark) {
  EditorFixture f;
  f.Load(Counting(20 * kColumn));
  f.Key(Step(1), key_codes::kEnter, 13);
  f.Key(Step(1) + 100, 0x05, '4');  // to column 38
  f.Key(Step(1) + 200, key_codes::kEnter, 13);
  f.Key(Step(1) + 300, 0x0F, 9);                  // 43
  f.Key(Step(1) + 400, 0x0F, 0, kLeftShiftHeld);  // Shift+Tab: 38
  f.Key(Step(1) + 500, 0x0F, 0, kLeftShiftHeld);  // 33: left of the mark
  f.Key(Step(1) + 600, key_codes::kLeft);         // 32
  vocamire::HeadlessMachine::AttributeGrid grid{};
  f.machine.keys().AddAction((Step(1) + 700) * testing::kMs,
                             [&] { grid = f.machine.Attributes(); });
  f.Key(Step(1) + 800, key_codes::kEsc, 27);  // cursor mode ends: the highlight goes
  f.Capture(Step(2));
  vocamire::HeadlessMachine::AttributeGrid after{};
  f.machine.keys().AddAction(Step(2) * testing::kMs + 1, [&] { after = f.machine.Attributes(); });
  f.Key(Step(3), key_codes::kEsc, 27);
  f.Run(0);
  for (int column = 0; column < 78; ++column) {
    SCOPED_TRACE("column " + std::to_string(column));
    const uint8_t expected = column >= 32 && column <= 38 ? 0x13 : 0x31;
    EXPECT_EQ(grid[1][static_cast<size_t>(column + 1)], expected);   // row 2
    EXPECT_EQ(grid[15][static_cast<size_t>(column + 1)], expected);  // row 16
    EXPECT_EQ(after[8][static_cast<size_t>(column + 1)], 0x31);
  }
  EXPECT_EQ(ScreenName(f, 0), "ManualEdit3");
  EXPECT_FALSE(f.soundChanged);
}

TEST(ManualEditorTest, AHeldKeyRepeatsFasterThanTheHostRepeatsIt) {
  EditorFixture f;
  f.Load(Counting(100 * kColumn));
  f.Key(Step(1), key_codes::kEnter, 13);
  // Right held for a second in a terminal: the press, then the host's own repeat 30 times a
  // second after 500 ms. By itself it would move the cursor 16 columns.
  const int64_t start = Step(1) + 100;
  for (int64_t at = 0; at < 1000; at = at == 0 ? 500 : at + 33)
    f.Key(start + at, key_codes::kRight);
  f.Capture(Step(2));
  f.Key(Step(2) + 100, key_codes::kEsc, 27);
  f.Key(Step(3), key_codes::kEsc, 27);
  f.Run(0);
  const int cursor = std::stoi(NumbersIn(f, 0).start) / 64;
  // The press, the first repeat, then six columns a tick for ten ticks: 62.
  EXPECT_GE(cursor, 55) << cursor;
  EXPECT_LE(cursor, 68) << cursor;
  EXPECT_EQ(f.machine.keyboard().hook(), nullptr);  // gone with the editor
}

TEST(ManualEditorTest, ClicksOnTheGraphSetTheMarkThenExtendTheSelection) {
  EditorFixture f;
  const Bytes bytes = Counting(30 * kColumn);
  f.Load(bytes);
  // Column 10: cursor mode, which takes the click (its button still down) as its first: the
  // mark there.
  f.Click(Step(1), 5, 12);
  f.Capture(Step(1) + 300);
  f.Click(Step(1) + 400, 14, 14);  // column 12
  f.Capture(Step(1) + 700);
  f.Click(Step(1) + 800, 22, 40);         // the D button
  f.Key(Step(2), key_codes::kEnter, 13);  // again: the cursor starts on the old mark
  f.Capture(Step(2) + 100);
  f.Click(Step(2) + 200, 9, 9, kMouseRight);  // leaves cursor mode only
  f.Capture(Step(2) + 400);
  f.Click(Step(3), 9, 9, kMouseRight);  // leaves the editor
  f.Run(0);
  ASSERT_EQ(f.machine.captures().size(), 4u);
  EXPECT_EQ(ScreenName(f, 0), "ManualEdit5");
  EXPECT_EQ(NumbersIn(f, 0), (Numbers{"00640", "00703", "00064", "00.1", "3"}));
  EXPECT_EQ(NumbersIn(f, 1), (Numbers{"00640", "00831", "00192", "00.1", "3"}));
  EXPECT_EQ(ScreenName(f, 2), "ManualEdit4");
  EXPECT_EQ(NumbersIn(f, 2).start, "00640");
  EXPECT_EQ(ScreenName(f, 3), "ManualEdit3");
  EXPECT_EQ(f.Image(), Cut(bytes, 640, 832));
  EXPECT_TRUE(f.soundChanged);
}

TEST(ManualEditorTest, DraggingOnTheGraphSelects) {
  EditorFixture f;
  const Bytes bytes = Counting(30 * kColumn);
  f.Load(bytes);
  f.Key(Step(1), key_codes::kEnter, 13);                          // cursor mode on column 0
  f.machine.PressMouseAt((Step(1) + 100) * testing::kMs, 3, 7);   // column 5: the mark
  f.machine.DragMouseAt((Step(1) + 200) * testing::kMs, 20, 30);  // below the graph: no move
  f.machine.DragMouseAt((Step(1) + 300) * testing::kMs, 8, 4);    // column 2
  f.machine.ReleaseMouseAt((Step(1) + 400) * testing::kMs, 8, 4);
  f.Capture(Step(1) + 500);
  f.Key(Step(1) + 600, key_codes::kEsc, 27);
  f.Key(Step(2), key_codes::kEsc, 27);
  f.Run(0);
  EXPECT_EQ(NumbersIn(f, 0), (Numbers{"00128", "00383", "00256", "00.1", "3"}));
}

TEST(ManualEditorTest, CutPasteAndUndoThroughTheClipboard) {
  EditorFixture f;
  const Bytes bytes = Counting(20 * kColumn);
  f.Load(bytes);
  f.Key(Step(1), key_codes::kEnter, 13);
  f.Key(Step(1) + 100, 0x03, '2');  // column 18
  f.Key(Step(1) + 200, key_codes::kHome);
  f.Key(Step(1) + 300, key_codes::kRight);
  f.Key(Step(1) + 400, key_codes::kRight);
  f.Key(Step(1) + 500, key_codes::kEnter, 13);                  // mark 2
  f.Key(Step(1) + 600, key_codes::kRight);                      // columns 2 and 3: bytes 128 to 255
  f.Key(Step(1) + 700, key_codes::kDelete, 0, kLeftShiftHeld);  // Shift+Del cuts
  f.Capture(Step(1) + 800);
  f.Key(Step(1) + 900, 0x39, ' ');
  f.Key(Step(2), key_codes::kEnter, 13);  // cursor on the mark, column 2
  f.Key(Step(2) + 100, key_codes::kRight);
  f.Key(Step(2) + 200, key_codes::kRight);
  f.Key(Step(2) + 300, key_codes::kRight);
  f.Key(Step(2) + 400, key_codes::kEnter, 13);  // mark 5
  f.Key(Step(2) + 500, 0x19, 'p');              // paste at byte 320
  f.Key(Step(3), 0x16, 'u');                    // undo the paste
  f.Key(Step(3) + 100, 0x15, 'y');
  f.Key(Step(4), key_codes::kEsc, 27);
  f.Run(0);
  EXPECT_NE(f.CapturedRow(0, 10).find("Data has been copied to the clipboard before deleting."),
            std::string::npos);
  const Bytes cut = Cut(bytes, 128, 256);
  EXPECT_EQ(f.Image(), cut);
  EXPECT_EQ(f.clipboard.clipLen, 128);
  EXPECT_EQ(Bytes(f.clipboard.bytes.begin(), f.clipboard.bytes.begin() + 128),
            Bytes(bytes.begin() + 128, bytes.begin() + 256));
  EXPECT_TRUE(f.soundChanged);

  // The clipboard lives on: the next use of the editor pastes it, and has nothing to undo.
  f.Key(Step(5), 0x16, 'u');
  f.Capture(Step(5) + 100);
  f.Key(Step(5) + 200, 0x39, ' ');
  f.Key(Step(6), key_codes::kEnter, 13);
  f.Key(Step(6) + 100, key_codes::kEnter, 13);  // mark 0
  f.Key(Step(6) + 200, key_codes::kInsert);     // Ins pastes
  f.Key(Step(7), key_codes::kEsc, 27);
  f.Run(0);
  EXPECT_NE(f.CapturedRow(1, 10).find("There is nothing to undo."), std::string::npos);
  EXPECT_EQ(f.Image(), Insert(cut, 0, Bytes(bytes.begin() + 128, bytes.begin() + 256)));
}

// Space in scroll mode plays the same window again; P with nothing on the clipboard says so
// and stays in cursor mode, the image as it was.
TEST(ManualEditorTest, SpacePlaysTheWindowAgainAndAnEmptyClipboardPastesNothing) {
  EditorFixture f;
  const Bytes& bytes = kSevenColumns;
  f.Load(bytes);
  f.Key(Step(1), 0x39, ' ');
  f.Key(Step(2), key_codes::kEnter, 13);
  f.Key(Step(2) + 100, key_codes::kEnter, 13);  // the mark
  f.Key(Step(2) + 200, 0x19, 'p');
  f.Capture(Step(2) + 300);
  f.Key(Step(2) + 400, 0x39, ' ');  // the message goes
  f.Capture(Step(2) + 500);
  f.Key(Step(3), key_codes::kEsc, 27);
  f.Key(Step(3) + 100, key_codes::kEsc, 27);
  f.Run(0);
  EXPECT_EQ(f.machine.levels().size(), 2 * kSevenColumnsPlayed * 8);  // the redraw's, twice
  EXPECT_NE(f.CapturedRow(0, 10).find("The clipboard is empty."), std::string::npos);
  EXPECT_EQ(ScreenName(f, 1), "ManualEdit5");  // still in cursor mode
  EXPECT_EQ(f.Image(), bytes);
  EXPECT_FALSE(f.soundChanged);
}

TEST(ManualEditorTest, CopyStaysInCursorModeAndPasteThatIsRefusedChangesNothing) {
  EditorFixture f;
  const Bytes bytes = Counting(65500);
  f.Load(bytes);
  f.Key(Step(1), key_codes::kEnter, 13);
  f.Key(Step(1) + 100, key_codes::kEnter, 13);  // mark 0: one column, 64 bytes
  f.Key(Step(1) + 200, 0x2E, 'c');              // C: copied, still in cursor mode
  f.Capture(Step(1) + 300);
  f.Key(Step(1) + 400, 0x39, ' ');
  f.Capture(Step(1) + 500);
  f.Key(Step(1) + 600, 0x32, 'm');  // nothing
  f.Key(Step(1) + 700, 0x19, 'p');  // 65500 + 64 bytes: shorten?
  f.Capture(Step(1) + 800);
  f.Key(Step(1) + 900, 0x31, 'n');  // No: cursor mode ends without a change
  f.Capture(Step(2));
  f.Key(Step(3), key_codes::kEsc, 27);
  f.Run(0);
  EXPECT_NE(f.CapturedRow(0, 10).find("Data has been copied to the clipboard."), std::string::npos);
  EXPECT_EQ(ScreenName(f, 1), "ManualEdit5");
  EXPECT_NE(f.CapturedRow(2, 10).find("The recording must be shortened to make room for this "
                                      "paste. Proceed?"),
            std::string::npos);
  EXPECT_EQ(ScreenName(f, 3), "ManualEdit3");
  EXPECT_EQ(f.clipboard.clipLen, 64);
  EXPECT_EQ(f.Image(), bytes);
  EXPECT_FALSE(f.soundChanged);
}

TEST(ManualEditorTest, EraseAndDeleteAllNeedAMarkAndDeleteAllAsks) {
  EditorFixture f;
  const Bytes bytes = Counting(10 * kColumn);
  f.Load(bytes);
  f.Key(Step(1), key_codes::kEnter, 13);
  f.Key(Step(1) + 100, 0x12, 'e');  // no mark: nothing
  f.Key(Step(1) + 200, 0x31, 'n');  // nothing either
  f.Key(Step(1) + 300, key_codes::kRight);
  f.Key(Step(1) + 400, key_codes::kEnter, 13);
  f.Key(Step(1) + 500, 0x12, 'e');  // erase column 1
  f.Key(Step(2), key_codes::kEnter, 13);
  f.Key(Step(2) + 100, key_codes::kEnter, 13);
  f.Key(Step(2) + 200, 0x31, 'n');  // delete all?
  f.Capture(Step(2) + 300);
  f.Key(Step(2) + 400, 0x31, 'n');  // No: still in cursor mode
  f.Capture(Step(2) + 500);
  f.Key(Step(2) + 600, 0x31, 'n');
  f.Key(Step(2) + 700, 0x15, 'y');  // Yes
  f.Capture(Step(3));
  f.Key(Step(4), key_codes::kEsc, 27);
  f.Run(0);
  EXPECT_NE(f.CapturedRow(0, 10).find("Are you sure you wish to delete ALL of this recording?"),
            std::string::npos);
  EXPECT_EQ(ScreenName(f, 1), "ManualEdit5");
  EXPECT_EQ(ScreenName(f, 2), "ManualEdit3");
  EXPECT_EQ(NumbersIn(f, 2), (Numbers{"00000", "00000", "00000", "00.1", "3"}));
  EXPECT_EQ(f.soundLength, 0);
  EXPECT_TRUE(f.soundChanged);
}

TEST(ManualEditorTest, UndoRightAfterEntryHasNothingToUndo) {
  EditorFixture f;
  f.Load(Counting(640));
  f.Key(Step(1), 0x16, 'u');
  f.Capture(Step(1) + 100);
  f.Key(Step(1) + 200, 0x39, ' ');
  f.Key(Step(2), key_codes::kEnter, 13);
  f.Key(Step(2) + 100, 0x16, 'u');  // in cursor mode too
  f.Capture(Step(2) + 200);
  f.Key(Step(2) + 300, 0x39, ' ');
  f.Key(Step(3), key_codes::kEsc, 27);
  f.Key(Step(3) + 100, key_codes::kEsc, 27);
  f.Run(0);
  for (size_t capture : {0u, 1u}) {
    EXPECT_NE(f.CapturedRow(capture, 10).find("There is nothing to undo."), std::string::npos);
  }
}

TEST(ManualEditorTest, RealTimePlaybackTogglesAndIsRemembered) {
  EditorFixture f;
  f.Load(Counting(640));
  f.Key(Step(1), 0x13, 'r');
  f.Capture(Step(1) + 100);
  f.Key(Step(1) + 200, 0x39, ' ');
  f.Key(Step(2), key_codes::kEsc, 27);
  f.Run(0);
  EXPECT_NE(f.CapturedRow(0, 10).find("Real time playback is now OFF."), std::string::npos);
  EXPECT_FALSE(f.settings.realTimePlayback);
  f.Click(Step(3), 23, 40);  // the R button
  f.Capture(Step(3) + 300);
  f.Key(Step(3) + 400, 0x39, ' ');
  f.Key(Step(4), key_codes::kEsc, 27);
  f.Run(0);
  EXPECT_NE(f.CapturedRow(1, 10).find("Real time playback is now ON."), std::string::npos);
  EXPECT_TRUE(f.settings.realTimePlayback);
}

TEST(ManualEditorTest, HelpPagesTurnBothWaysAndPutTheScreenBack) {
  EditorFixture f;
  f.Load(Counting(640));
  f.Capture(Step(1));
  f.Key(Step(1) + 100, 0x3B);  // F1 in scroll mode: page 1
  f.Capture(Step(1) + 200);
  f.Key(Step(1) + 300, key_codes::kDown);
  f.Capture(Step(1) + 400);
  f.Key(Step(1) + 500, key_codes::kEnter, 13);
  f.Capture(Step(1) + 600);
  f.Key(Step(1) + 700, key_codes::kPageDown);  // after 3 comes 1
  f.Capture(Step(1) + 800);
  f.Key(Step(1) + 900, key_codes::kUp);  // before 1 comes 3
  f.Capture(Step(1) + 1000);
  f.Key(Step(1) + 1100, 0x1E, 'a');  // any other key: the same page
  f.Capture(Step(1) + 1200);
  f.Key(Step(1) + 1300, key_codes::kEsc, 27);
  f.Capture(Step(1) + 1400);
  // In cursor mode with a mark: page 3; a click on row 22 right of column 48 is Up, left of
  // it Down; row 23 is Esc.
  f.Key(Step(2), key_codes::kEnter, 13);
  f.Key(Step(2) + 100, key_codes::kEnter, 13);
  f.Key(Step(2) + 200, 0x3B);
  f.Capture(Step(2) + 300);
  f.Click(Step(2) + 400, 22, 49);
  f.Capture(Step(2) + 700);
  f.Click(Step(2) + 800, 22, 48);
  f.Capture(Step(2) + 1100);
  f.Click(Step(2) + 1200, 22, 48);
  f.Capture(Step(2) + 1500);
  f.Click(Step(2) + 1600, 23, 5);
  f.Capture(Step(2) + 1900);
  f.Key(Step(3), key_codes::kEsc, 27);
  f.Key(Step(3) + 100, key_codes::kEsc, 27);
  f.Run(0);
  const std::vector<std::string> pages = {"ManualEdit3", "Help1", "Help2",       "Help3", "Help1",
                                          "Help3",       "Help3", "ManualEdit3", "Help3", "Help2",
                                          "Help3",       "Help1", "ManualEdit5"};
  ASSERT_EQ(f.machine.captures().size(), pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("capture " + std::to_string(i));
    EXPECT_EQ(ScreenName(f, i), pages[i]);
  }
  EXPECT_EQ(f.machine.captures()[7], f.machine.captures()[0]);  // the screen put back
}

TEST(ManualEditorTest, TheThumbMovesFromTheKeyboard) {
  struct Key {
    uint8_t scanCode;
    uint8_t charCode;
    uint8_t shiftFlags;
  };
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string start;  // 2 x RoundEven(10000 x (thumb - 2) / 78)
  };
  const Key enter{key_codes::kEnter, 13, 0};
  const std::vector<Case> cases = {
      {"5, Left", {{0x06, '5', 0}, {key_codes::kLeft, 0, 0}, enter}, "12052"},  // thumb 49
      {"5, K: a capital K is Left", {{0x06, '5', 0}, {0x25, 'K', kLeftShiftHeld}, enter}, "12052"},
      {"Tab, Tab, Shift+Tab",
       {{0x0F, 9, 0}, {0x0F, 9, 0}, {0x0F, 0, kLeftShiftHeld}, enter},
       "01282"},  // thumb 7
      {"0: at least 2", {{0x0B, '0', 0}, enter}, "00000"},
      {"8: at most 79", {{0x09, '8', 0}, enter}, "19744"},
      {"End, Right", {{key_codes::kEnd, 0, 0}, {key_codes::kRight, 0, 0}, enter}, "19744"},
      {"Home", {{0x06, '5', 0}, {key_codes::kHome, 0, 0}, enter}, "00000"},
      {"9: no change", {{0x0A, '9', 0}, enter}, "00000"},
      {"Esc: back to the old thumb", {{0x06, '5', 0}, {key_codes::kEsc, 27, 0}}, "00000"},
  };
  const Key ctrlEnter{key_codes::kEnter, 10, kCtrlHeld};
  const Key t{0x14, 't', 0};  // where a terminal cannot tell Ctrl+Enter from Enter
  for (const Key& start : {ctrlEnter, t}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (start.scanCode == t.scanCode ? ", from T" : ""));
      EditorFixture f;
      f.Load(Bytes(20000, 0));
      f.Key(Step(1), start.scanCode, start.charCode, start.shiftFlags);
      int64_t at = Step(1);
      for (const Key& key : c.keys) f.Key(at += 100, key.scanCode, key.charCode, key.shiftFlags);
      f.Capture(Step(2));
      f.Key(Step(3), key_codes::kEsc, 27);
      f.Run(0);
      EXPECT_EQ(NumbersIn(f, 0).start, c.start);
      EXPECT_TRUE(f.machine.display().cursorHidden());
    }
  }
}

TEST(ManualEditorTest, TheThumbFollowsTheMouseAndTheArrowsScrollByHalfAWindow) {
  EditorFixture f;
  f.Load(Bytes(20000, 0));
  f.machine.PressMouseAt(Step(1) * testing::kMs, 18, 40);
  f.machine.DragMouseAt((Step(1) + 100) * testing::kMs, 18, 50);
  f.machine.DragMouseAt((Step(1) + 200) * testing::kMs, 18, 60);
  f.machine.ReleaseMouseAt((Step(1) + 300) * testing::kMs, 18, 60);
  f.Capture(Step(2));
  f.Click(Step(3), 18, 80);  // as Ctrl+Right
  f.Capture(Step(4));
  f.Click(Step(5), 18, 1);  // as Ctrl+Left
  f.Capture(Step(6));
  f.Key(Step(7), key_codes::kEsc, 27);
  f.Run(0);
  EXPECT_EQ(NumbersIn(f, 0).start, "14872");  // thumb 60: RoundEven(10000 x 58 / 78)
  EXPECT_EQ(f.CapturedRow(0, 18), ScrollBarWithThumb(60));
  EXPECT_EQ(NumbersIn(f, 1).start, "17368");  // + half of 2496 words
  EXPECT_EQ(NumbersIn(f, 2).start, "16052");  // - half of the 1316 words shown
}

TEST(ManualEditorTest, ARightClickInScrollModeLeavesAtOnce) {
  EditorFixture f;
  f.Load(Counting(640));
  f.Click(Step(1), 12, 30, kMouseRight);
  f.Run(0);
  EXPECT_EQ(f.soundLength, 640);
  EXPECT_FALSE(f.soundChanged);
  EXPECT_EQ(f.input.variables().mouseButtons, 0);
}

TEST(ManualEditorTest, PlayAllDrawsAndPlaysEveryPageThenBeeps) {
  EditorFixture f;
  const Bytes bytes = Bytes(3 * 78 * kColumn, 0);  // three windows of silence
  f.Load(bytes);
  f.Key(Step(1), 0x1E, 'a');
  f.Capture(Step(3));
  f.Key(Step(4), key_codes::kEsc, 27);
  f.Run(0);
  EXPECT_EQ(NumbersIn(f, 0).start, "09984");  // the last page
  EXPECT_FALSE(f.machine.tones().empty());
  // Silent columns play each by itself (65 bytes), but never the first of a page, nor the
  // second of the first page (paragraph 0): the entry's drawing, then three pages.
  EXPECT_EQ(f.machine.levels().size(), ((76u + 76 + 77 + 77) * 65) * 8);
}

TEST(ManualEditorTest, SpaceInCursorModePlaysTheSelection) {
  EditorFixture f;
  f.settings.realTimePlayback = false;
  const Bytes bytes = Counting(10 * kColumn);
  f.Load(bytes);
  f.Key(Step(1), key_codes::kEnter, 13);
  f.Key(Step(1) + 100, key_codes::kRight);
  f.Key(Step(1) + 200, key_codes::kEnter, 13);
  f.Key(Step(1) + 300, key_codes::kRight);
  f.Key(Step(1) + 400, 0x39, ' ');  // bytes 64 to 191: the length argument 128
  f.Key(Step(2), key_codes::kEsc, 27);
  f.Key(Step(2) + 100, key_codes::kEsc, 27);
  f.Run(0);
  const std::vector<uint8_t>& levels = f.machine.levels();
  const size_t drawn = 8u * 65 * 8;  // the entry's drawing: columns 2 to 9 played
  ASSERT_EQ(levels.size(), drawn + 129 * 8);
  for (size_t i = 0; i < 129 * 8; ++i) {
    ASSERT_EQ(levels[drawn + i], (bytes[64 + i / 8] >> (7 - i % 8)) & 1) << "sample " << i;
  }
}

}  // namespace
}  // namespace vocamire
