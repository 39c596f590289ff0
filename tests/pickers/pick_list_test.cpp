#include "pickers/pick_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "pickers/picker_fixture.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

using testing::kMs;

TEST(PickListLayoutTest, ColumnsAreAsFewAsTheEntriesNeedAndAsManyAsFit) {
  struct Case {
    int count, longest;
    int columns, gap;
    std::vector<int> starts;
  };
  const Case cases[] = {
      // 65 \ 13 = 5 would fit, 3 are enough: g = (65 mod 39) \ 3 = 8.
      {20, 12, 3, 8, {7, 27, 47}},
      {100, 12, 5, 1, {7, 20, 33, 46, 59}},  // 65 mod 65 = 0: the gap is at least 1
      {9, 5, 2, 2, {7, 14}},                 // 65 \ 6 = 10 fit, 2 needed; (65 mod 12) \ 2
      {8, 12, 1, 1, {7}},
      {40, 64, 1, 1, {7}},    // 65 \ 65
      {40, 200, 1, 65, {7}},  // longer than the area: still one column
      {0, 0, 1, 1, {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " entries of " + std::to_string(c.longest));
    const ListLayout layout = ComputeListLayout(c.count, c.longest);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.gap, c.gap);
    EXPECT_EQ(layout.pageEntries(), 8 * c.columns);
    EXPECT_EQ(layout.shownWidth(), std::min(c.longest, 65));
    for (size_t k = 0; k < c.starts.size(); ++k) {
      EXPECT_EQ(layout.ColumnStart(static_cast<int>(k) + 1), c.starts[k]) << "column " << k + 1;
    }
  }
}

TEST(PickListLayoutTest, MovesWrapAtTheEndsAndHoldWithinThemOtherwise) {
  using namespace key_codes;
  struct Case {
    uint8_t key;
    int from, expected;
  };
  // 30 entries, 16 a page.
  const Case cases[] = {
      {kDown, 30, 1},     {kDown, 5, 6},    {kUp, 1, 30},       {kUp, 6, 5},
      {kRight, 30, 1},    {kRight, 25, 30}, {kRight, 3, 11},    {kLeft, 1, 30},
      {kLeft, 5, 1},      {kLeft, 20, 12},  {kPageDown, 30, 1}, {kPageDown, 20, 30},
      {kPageDown, 2, 18}, {kPageUp, 1, 30}, {kPageUp, 10, 1},   {kPageUp, 29, 13},
      {kHome, 17, 1},     {kEnd, 2, 30},    {kInsert, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key) + " from " + std::to_string(c.from));
    EXPECT_EQ(MoveCurrent(c.key, c.from, 30, 16), c.expected);
  }
}

TEST(PickListLayoutTest, SortsBySignedBytesWithPrefixesFirst) {
  std::vector<PickEntry> entries = {
      {"WIND"},
      {"\x11SUB\x10", PickEntryKind::kDirectory},
      {"\xC9"
       "COLE.VMR"},  // 0xC9 is negative as a signed byte
      {"\x11 C: \x10", PickEntryKind::kDrive},
      {"WIN"},
      {"\x11 .. \x10", PickEntryKind::kParent},
      {"A.VMR"},
      {"\x11 A: \x10", PickEntryKind::kDrive},
  };
  SortEntries(entries);
  std::vector<std::string> order;
  for (const PickEntry& entry : entries) order.push_back(entry.text);
  EXPECT_EQ(order, (std::vector<std::string>{"\xC9"
                                             "COLE.VMR",
                                             "\x11 .. \x10", "\x11 A: \x10", "\x11 C: \x10",
                                             "\x11SUB\x10", "A.VMR", "WIN", "WIND"}));
  EXPECT_EQ(entries[1].kind, PickEntryKind::kParent);  // the kinds travel with their texts
}

// A list of entries on the rig's screen.
struct ListRig : testing::PickerRig {
  // count entries "LONG_ENTRY_NAME_NUMBER_01" ...: 25 wide, so 2 columns, 16 a page.
  void Fill(int count) {
    for (int i = 1; i <= count; ++i) {
      entries.push_back({"LONG_ENTRY_NAME_NUMBER_" + std::to_string(100 + i).substr(1)});
    }
  }
  PickListResult RunList(PickListScreen screen = PickListScreen::kLibraryBrowser) {
    PickList list(f.ui, entries, screen);
    list.Draw();
    const PickListResult result = list.Run();
    current = list.current();
    return result;
  }

  std::vector<PickEntry> entries;
  int current = 0;
};

TEST(PickListTest, DrawsThePageInColumnsWithTheCurrentEntryInTheWarningColour) {
  ListRig rig;
  rig.entries = {{"\x11 C: \x10", PickEntryKind::kDrive},
                 {"\x11SUB\x10", PickEntryKind::kDirectory}};
  for (int i = 1; i <= 18; ++i) rig.entries.push_back({"F" + std::to_string(i) + ".VMR"});
  rig.f.screen.PrintAt(std::string(80 * 25, '#'), 0, 1, 1, 0x07);
  PickList list(rig.f.ui, rig.entries, PickListScreen::kFileSelection);
  list.Draw();
  // 20 entries of at most 7: 3 columns, (65 mod 24) \ 3 = 5 apart, from columns 7, 19 and
  // 31; rows 9 to 16, columns 6 to 72 cleared, the frame left alone.
  EXPECT_EQ(list.layout().columns, 3);
  EXPECT_EQ(list.layout().gap, 5);
  EXPECT_EQ(rig.f.machine.ScreenText(8, 1, 9, 80),
            std::string(80, '#') + "\n#####" + " ◄ C: ►" + std::string(6, ' ') + "F7.VMR" +
                std::string(6, ' ') + "F15.VMR" + std::string(35, ' ') + "########\n");
  EXPECT_EQ(rig.f.machine.RowText(17).substr(0, 5), "#####");
  const auto attributes = rig.f.machine.Attributes();
  EXPECT_EQ(attributes[8][6], 0x4F);   // the current entry
  EXPECT_EQ(attributes[9][6], 0x70);   // a directory
  EXPECT_EQ(attributes[8][18], 0x74);  // a file
  EXPECT_EQ(attributes[8][72], 0x07);  // the frame's column
  EXPECT_EQ(rig.f.machine.display().cursor(0).row, 8);
  EXPECT_EQ(rig.f.machine.display().cursor(0).column, 6);
}

// The file screen's field keeps its cursor while the list is drawn; when the focus comes to the
// list, so does the cursor.
TEST(PickListTest, RunPutsTheCursorOnTheCurrentEntry) {
  ListRig rig;
  rig.Fill(3);
  PickList list(rig.f.ui, rig.entries, PickListScreen::kFileSelection);
  list.Draw();
  rig.f.machine.display().SetCursor(0, 4, 21);  // where the field left it
  rig.Keys({testing::kEscKey});
  list.Run();
  EXPECT_EQ(rig.f.machine.display().cursor(0).row, 8);
  EXPECT_EQ(rig.f.machine.display().cursor(0).column, 6);
}

TEST(PickListTest, TheFirstCharacterFindsTheNextEntryRoundTheEndAndBeepsForNone) {
  std::vector<PickEntry> entries = {{"\x11 C: \x10", PickEntryKind::kDrive},
                                    {"\x11SUB\x10", PickEntryKind::kDirectory},
                                    {"SUN"},
                                    {"rain"},
                                    {"SNOW"}};
  SortEntries(entries);  // C:, SUB, SNOW, SUN, rain
  struct Case {
    std::string typed;
    int current;
    int beeps;
  };
  const Case cases[] = {
      {"s", 2, 0},     // the directory, by its second character
      {"ss", 3, 0},    // then SNOW
      {"sss", 4, 0},   // SUN
      {"ssss", 2, 0},  // round the end
      {"x", 1, 1},     // none: the current entry stays
      {"R", 1, 1},     // the letter typed is upper-cased, the entries are not
      {" ", 1, 0},     // the drive itself, by its blank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ListRig rig;
    rig.entries = entries;
    rig.Type(c.typed);
    rig.Keys({testing::kEnterKey});
    EXPECT_EQ(rig.RunList().end, PickListEnd::kEnter);
    EXPECT_EQ(rig.current, c.current);
    EXPECT_EQ(rig.AlertBeeps(), c.beeps);
  }
}

TEST(PickListTest, EndingKeysAndTheShiftStateComeBack) {
  struct Case {
    const char* name;
    KeyEvent key;
    PickListScreen screen;
    PickListEnd end;
    uint16_t shift;
  };
  const Case cases[] = {
      {"Enter", testing::kEnterKey, PickListScreen::kFileSelection, PickListEnd::kEnter, 0},
      {"keypad Enter", KeyEvent{0xE0, '\r'}, PickListScreen::kFileSelection, PickListEnd::kEnter,
       0},
      {"Tab", testing::kTabKey, PickListScreen::kFileSelection, PickListEnd::kTab, 0},
      {"Shift+Tab", testing::kShiftTabKey, PickListScreen::kFileSelection, PickListEnd::kShiftTab,
       kLeftShiftHeld},
      {"Esc", testing::kEscKey, PickListScreen::kFileSelection, PickListEnd::kEsc, 0},
      {"Ctrl+Esc", testing::kCtrlEscKey, PickListScreen::kLibraryBrowser, PickListEnd::kEsc,
       kCtrlHeld},
      {"F2", testing::kF2Key, PickListScreen::kLibraryBrowser, PickListEnd::kBack, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListRig rig;
    rig.Fill(3);
    rig.Keys({c.key});
    const PickListResult result = rig.RunList(c.screen);
    EXPECT_EQ(result.end, c.end);
    EXPECT_EQ(result.shiftState & 0x0F, c.shift);
  }
}

TEST(PickListTest, F2DoesNothingOnTheFileSelectionScreen) {
  ListRig rig;
  rig.Fill(3);
  rig.Keys({testing::kF2Key, testing::ScanKey(key_codes::kDown), testing::kEnterKey});
  EXPECT_EQ(rig.RunList(PickListScreen::kFileSelection).end, PickListEnd::kEnter);
  EXPECT_EQ(rig.current, 2);
}

TEST(PickListTest, ThePageMovesByWholeColumnsToHoldTheCurrentEntry) {
  ListRig rig;
  rig.Fill(40);  // 2 columns from 7 and 38, 16 a page
  using testing::ScanKey;
  rig.Keys({ScanKey(key_codes::kPageDown), ScanKey(key_codes::kPageDown)});  // entry 33
  rig.Capture();
  rig.Keys({ScanKey(key_codes::kUp)});  // 32: on the same page
  rig.Capture();
  rig.Keys({ScanKey(key_codes::kHome)});
  rig.Capture();
  rig.Keys({ScanKey(key_codes::kEnd), ScanKey(key_codes::kDown), testing::kEnterKey});
  EXPECT_EQ(rig.RunList().end, PickListEnd::kEnter);
  EXPECT_EQ(rig.current, 1);  // Down from the last entry
  auto row9 = [](int first, int second) {
    return std::string(6, ' ') + "LONG_ENTRY_NAME_NUMBER_" + std::to_string(first) +
           std::string(6, ' ') + "LONG_ENTRY_NAME_NUMBER_" + std::to_string(second);
  };
  // 17 moved the page to 9 .. 24, 33 to 25 .. 40.
  EXPECT_EQ(rig.Row(rig.Captured(0), 9), row9(25, 33));
  EXPECT_EQ(rig.Row(rig.Captured(1), 9), row9(25, 33));
  EXPECT_EQ(rig.Row(rig.Captured(2), 9),
            "      LONG_ENTRY_NAME_NUMBER_01      LONG_ENTRY_NAME_NUMBER_09");
}

TEST(PickListTest, AClickOnAnEntryChoosesItAndAnEmptyCellDoesNothing) {
  ListRig rig;
  rig.Fill(10);  // 2 columns from 7 and 38
  auto click = [&](int row, int column) {
    rig.f.machine.ClickMouseAt(rig.f.at += 300 * kMs, row, column);
  };
  click(12, 39);  // entry 12: there is none
  click(14, 36);  // between the columns
  click(10, 64);  // two cells after entry 10
  click(10, 63);  // the cell after entry 10 is part of it
  EXPECT_EQ(rig.RunList().end, PickListEnd::kEnter);
  EXPECT_EQ(rig.current, 10);
}

TEST(PickListTest, TheLabelledZonesActAsTheirKeysOnEachScreen) {
  struct Case {
    PickListScreen screen;
    int row, column;
    PickListEnd end;
  };
  const Case cases[] = {
      {PickListScreen::kFileSelection, 21, 7, PickListEnd::kEnter},
      {PickListScreen::kFileSelection, 21, 13, PickListEnd::kEnter},
      {PickListScreen::kFileSelection, 19, 13, PickListEnd::kTab},
      {PickListScreen::kFileSelection, 19, 17, PickListEnd::kTab},
      {PickListScreen::kFileSelection, 21, 48, PickListEnd::kEsc},
      {PickListScreen::kFileSelection, 21, 52, PickListEnd::kEsc},
      {PickListScreen::kLibraryBrowser, 19, 64, PickListEnd::kEnter},
      {PickListScreen::kLibraryBrowser, 19, 70, PickListEnd::kEnter},
      {PickListScreen::kLibraryBrowser, 20, 13, PickListEnd::kBack},
      {PickListScreen::kLibraryBrowser, 20, 22, PickListEnd::kBack},
      {PickListScreen::kLibraryBrowser, 20, 56, PickListEnd::kEsc},
      {PickListScreen::kLibraryBrowser, 20, 60, PickListEnd::kEsc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    ListRig rig;
    rig.Fill(3);
    // The cells beside the zones, and the other screen's zones, do nothing.
    const bool file = c.screen == PickListScreen::kFileSelection;
    for (const auto& [row, column] :
         {std::pair{21, 14}, std::pair{19, 18}, std::pair{20, 23}, std::pair{file ? 20 : 21, 50},
          std::pair{file ? 19 : 21, 66}}) {
      rig.f.machine.ClickMouseAt(rig.f.at += 300 * kMs, row, column);
    }
    rig.f.machine.ClickMouseAt(rig.f.at += 300 * kMs, c.row, c.column);
    EXPECT_EQ(rig.RunList(c.screen).end, c.end);
    EXPECT_EQ(rig.current, 1);
  }
}

TEST(PickListTest, TheRightButtonIsEsc) {
  ListRig rig;
  rig.Fill(3);
  rig.f.machine.ClickMouseAt(100 * kMs, 12, 10, kMouseRight);
  EXPECT_EQ(rig.RunList().end, PickListEnd::kEsc);
}

TEST(PickListTest, TheFrameZonesPageAndRepeatEveryHalfSecondWhileTheButtonIsHeld) {
  struct Case {
    int row, column;
    int64_t holdMs;
    int current;
  };
  // 64 entries, 16 a page, starting on entry 1.
  const Case cases[] = {
      {17, 30, 100, 17},   // the bottom row: a page down
      {12, 5, 100, 17},    // the left column
      {17, 5, 100, 17},    // their corner
      {17, 30, 1200, 49},  // at once, after half a second and after a second
      {17, 30, 1600, 64},  // held within the entries
      {17, 30, 2100, 1},   // and from the last entry round to the first
      {8, 30, 100, 64},    // the top row: a page up from entry 1 goes to the last
      {12, 73, 100, 64},   // the right column
      {17, 73, 100, 64},   // its foot, which the bottom row does not take
      {8, 5, 100, 64},     // the top row's corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column) + " held " +
                 std::to_string(c.holdMs) + " ms");
    ListRig rig;
    rig.Fill(64);
    rig.f.machine.ClickMouseAt(100 * kMs, c.row, c.column, kMouseLeft, c.holdMs * kMs);
    rig.f.machine.PressKeyAt((c.holdMs + 300) * kMs, key_codes::kEnter, '\r');
    EXPECT_EQ(rig.RunList().end, PickListEnd::kEnter);
    EXPECT_EQ(rig.current, c.current);
  }
}

}  // namespace
}  // namespace vocamire
