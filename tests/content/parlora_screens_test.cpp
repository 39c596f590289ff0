// PARLORA.SLB as the build makes it from content/screens: every screen the workbench draws is
// in it, and each one leaves free the cells where the programs print values, edit fields and
// list entries, labels its mouse zones where the programs take the clicks, and keeps clear of
// what must stay in sight around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "library/built_in_screens.h"
#include "library/screen_test_helpers.h"
#include "ui/ui_fixture.h"

namespace vocamire {
namespace {

using testing::AttributeAt;
using testing::CharacterAt;
using testing::Screen;

// No screen draws this character in this attribute: a cell that still holds both after a
// screen is drawn is one the screen does not cover.
constexpr uint8_t kBackground = 0x01;
constexpr uint8_t kBackgroundAttribute = 0x4E;
constexpr uint8_t kFieldFill = 0xB0;  // how the input fields show their empty cells

// The library the programs find beside them, as the DOS path the headless machine knows it by
// (its drive C: is the host's /).
std::string LibraryPath() {
  std::string path = "C:" + std::string(VOCAMIRE_BIN_DIR) + "/PARLORA.SLB";
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Cells the program writes into: blank before it does, or the field's fill.
struct Free {
  int row, column, width;
  uint8_t fill = ' ';
};
// A mouse zone on one row, columns first to last: it shows the name of the key it stands for.
struct Zone {
  int row, first, last;
  std::string key;
};
// A rectangle the screen must leave as it was.
struct Clear {
  int top, left, bottom, right;
};
struct ScreenCase {
  const char* name;
  std::vector<Free> free;
  std::vector<Zone> zones;
  std::vector<Clear> clear;
};

std::vector<Free> ListCells() {
  std::vector<Free> rows;
  for (int row = 9; row <= 16; ++row) rows.push_back({row, 6, 67});
  return rows;
}

std::vector<Zone> WithListFrame(std::vector<Zone> zones) {
  zones.push_back({8, 5, 73, "PgUp"});
  zones.push_back({17, 5, 73, "PgDn"});
  return zones;
}

const std::vector<Zone> kCursorButtons = {
    {21, 30, 53, "C"},   {22, 30, 53, "D"}, {23, 30, 53, "E"},     {24, 30, 53, "N"},
    {21, 55, 79, "P"},   {22, 55, 79, "U"}, {23, 55, 79, "Space"}, {24, 55, 79, "Enter"},
    {25, 42, 53, "Esc"}, {25, 56, 66, "F1"}};
const std::vector<Zone> kHelpButtons = {
    {22, 1, 48, "PgDn"}, {22, 49, 80, "PgUp"}, {23, 1, 80, "Esc"}};
// The message box's frame, which "Port changed to" and the path editors' errors put over
// these dialogs.
const Clear kMessageFrame = {9, 3, 13, 76};
// The editor's numbers and buttons: Space draws the graph window again alone, over them.
const Clear kEditorPanels = {19, 1, 25, 80};
const Clear kEditorNumbers = {19, 1, 25, 28};

std::vector<ScreenCase> Cases() {
  std::vector<Free> editorGraph;
  for (int row = 2; row <= 16; ++row) editorGraph.push_back({row, 2, 78});
  editorGraph.push_back({18, 1, 80});  // the scroll bar, or the "Generating graph data" line
  std::vector<Free> fileScreen = ListCells();
  fileScreen.insert(fileScreen.end(),
                    {{3, 36, 9}, {5, 18, 55, kFieldFill}, {6, 18, 55}});  // title, spec, folder
  std::vector<Free> browser = ListCells();
  browser.insert(browser.end(), {{5, 24, 49}, {6, 24, 49}});  // the library's name and folder
  return {
      {"PlayBack", {}, {}, {}},
      {"RecordDelay", {{13, 49, 2}}, {}, {}},
      {"Recording", {}, {}, {}},
      {"ChoosePort", {{18, 39, 2}}, {}, {kMessageFrame}},
      {"ChooseCountdown", {{19, 39, 2}}, {}, {}},
      {"ChooseSpec", {{15, 8, 64, kFieldFill}}, {}, {kMessageFrame}},
      {"ChooseDir", {{15, 8, 64, kFieldFill}}, {}, {kMessageFrame}},
      {"ChooseGraphics", {{15, 39, 1}}, {}, {}},
      {"Adjustment", {{19, 35, 4}}, {}, {}},
      {"ChooseMode", {}, {}, {}},
      {"GetFileName", {{13, 19, 55, kFieldFill}}, {}, {}},
      {"FileScrn",
       fileScreen,
       WithListFrame({{19, 13, 17, "Tab"}, {21, 7, 13, "Enter"}, {21, 48, 52, "Esc"}}),
       {}},
      {"LibLoad",
       browser,
       WithListFrame({{19, 64, 70, "Enter"}, {20, 13, 22, "Ctrl+Esc"}, {20, 56, 60, "Esc"}}),
       {}},
      {"LibrarySave", {{13, 19, 55, kFieldFill}, {15, 19, 55, kFieldFill}}, {}, {}},
      {"Autoedit",
       {{10, 48, 4}, {11, 48, 4}, {12, 48, 4}, {13, 48, 2}},
       {{17, 7, 34, "G"},
        {18, 7, 34, "L"},
        {19, 7, 34, "T"},
        {20, 7, 34, "A"},
        {17, 44, 71, "M"},
        {18, 44, 71, "U"},
        {19, 44, 46, "↑"},
        {19, 48, 50, "↓"},
        {20, 44, 71, "Space"},
        {22, 21, 34, "Esc"}},
       {}},
      {"Autowait", {}, {}, {}},
      {"ManualEdit1", editorGraph, {}, {kEditorPanels}},
      {"ManualEdit2",
       {{20, 12, 5}, {20, 21, 5}, {22, 8, 5}, {22, 21, 4}, {24, 18, 2}},
       {},
       {{1, 1, 18, 80}}},
      {"ManualEdit3",
       {},
       {{20, 30, 59, "Space"},
        {21, 30, 59, "Enter"},
        {23, 30, 59, "R"},
        {24, 30, 59, "U"},
        {20, 63, 79, "→"},
        {21, 63, 79, "←"},
        {22, 63, 79, "A"},
        {23, 63, 79, "↑"},
        {24, 63, 79, "↓"},
        {25, 42, 53, "Esc"},
        {25, 56, 66, "F1"}},
       {kEditorNumbers}},
      {"ManualEdit4", {}, kCursorButtons, {kEditorNumbers}},
      {"ManualEdit5", {}, kCursorButtons, {kEditorNumbers}},
      {"Help1", {}, kHelpButtons, {}},
      {"Help2", {}, kHelpButtons, {}},
      {"Help3", {}, kHelpButtons, {}},
  };
}

// Whether text holds key as a name of its own, not inside a word ("G" is not in "Glitch").
bool HoldsKeyName(std::string_view text, std::string_view key) {
  auto isWordByte = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  };
  for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
    const bool before = at > 0 && isWordByte(text[at - 1]);
    const bool after = at + key.size() < text.size() && isWordByte(text[at + key.size()]);
    if (!before && !after) return true;
  }
  return false;
}

class ParloraScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Status status = -100;
    f_.library.OpenLibraryReadOnly(LibraryPath(), status);
    ASSERT_EQ(status, kStatusOk) << LibraryPath();
    f_.screens.ShadowOff();
  }
  // Draws the screen at its own place over a background that no screen has.
  Status Draw(std::string_view name) {
    testing::FillScreen(f_.machine.display(), kBackground, kBackgroundAttribute);
    Status status = -100;
    f_.screens.ShowScreen(f_.library, name, 0, 0, status);
    return status;
  }
  bool Covered(int row, int column) {
    auto screen = Screen(f_.machine.display());
    return CharacterAt(screen, row, column) != kBackground ||
           AttributeAt(screen, row, column) != kBackgroundAttribute;
  }
  std::vector<bool> Footprint() {
    std::vector<bool> cells;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) cells.push_back(Covered(row, column));
    }
    return cells;
  }

  testing::UiFixture f_;
};

TEST_F(ParloraScreensTest, EveryScreenTheWorkbenchShowsIsThere) {
  // "PlayBack" (playback) and "Playback" (the editors) name one entry: names are stored in
  // upper case.
  for (const char* name : {"Copyright",       "MainMenu",    "PlayBack",
                           "RecordDelay",     "Recording",   "ChoosePort",
                           "ChooseCountdown", "ChooseSpec",  "ChooseDir",
                           "ChooseGraphics",  "Adjustment",  "ChooseMode",
                           "GetFileName",     "FileScrn",    "LibLoad",
                           "LibrarySave",     "Autoedit",    "Autowait",
                           "Playback",        "ManualEdit1", "ManualEdit2",
                           "ManualEdit3",     "ManualEdit4", "ManualEdit5",
                           "Help1",           "Help2",       "Help3"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Draw(name), kStatusOk);
    const std::vector<bool> cells = Footprint();
    EXPECT_NE(std::count(cells.begin(), cells.end(), true), 0);
  }
}

TEST_F(ParloraScreensTest, EachScreenLeavesFreeTheCellsTheProgramsWriteAndLabelsItsZones) {
  for (const ScreenCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Draw(c.name), kStatusOk);
    auto screen = Screen(f_.machine.display());
    for (const Free& free : c.free) {
      for (int column = free.column; column < free.column + free.width; ++column) {
        SCOPED_TRACE("row " + std::to_string(free.row) + " column " + std::to_string(column));
        ASSERT_TRUE(Covered(free.row, column));
        const uint8_t character = CharacterAt(screen, free.row, column);
        EXPECT_TRUE(character == ' ' || character == 0 || character == free.fill)
            << "holds " << int(character);
      }
    }
    for (const Zone& zone : c.zones) {
      SCOPED_TRACE("row " + std::to_string(zone.row) + " columns " + std::to_string(zone.first) +
                   " to " + std::to_string(zone.last));
      const std::string text = f_.machine.ScreenText(zone.row, zone.first, zone.row, zone.last);
      EXPECT_TRUE(HoldsKeyName(text, zone.key)) << "\"" << text << "\" has no " << zone.key;
    }
    for (const Clear& clear : c.clear) {
      for (int row = clear.top; row <= clear.bottom; ++row) {
        for (int column = clear.left; column <= clear.right; ++column) {
          ASSERT_FALSE(Covered(row, column)) << "row " << row << " column " << column;
        }
      }
    }
  }
}

// A screen drawn in the place of another (without the menu drawn between them) must hide all
// of it: the same cells, so that nothing of the one before is left standing.
TEST_F(ParloraScreensTest, ScreensThatReplaceOneAnotherCoverTheSameCells) {
  const std::vector<std::vector<const char*>> groups = {
      {"RecordDelay", "Recording"},
      {"FileScrn", "LibLoad"},
      {"ManualEdit3", "ManualEdit4", "ManualEdit5"},
      {"Help1", "Help2", "Help3"},
  };
  for (const auto& group : groups) {
    ASSERT_EQ(Draw(group[0]), kStatusOk);
    const std::vector<bool> first = Footprint();
    for (const char* name : group) {
      SCOPED_TRACE(std::string(group[0]) + " and " + name);
      ASSERT_EQ(Draw(name), kStatusOk);
      EXPECT_EQ(Footprint(), first);
    }
  }
}

// A library built anew puts its notice over Library Save's screen: the notice must hide all of
// it, or the screen's edges stand beside the notice's as doubled lines.
TEST_F(ParloraScreensTest, TheNoticeOfARewriteCoversLibrarySaveWhole) {
  ASSERT_EQ(Draw("LibrarySave"), kStatusOk);
  const std::vector<bool> dialog = Footprint();
  testing::FillScreen(f_.machine.display(), kBackground, kBackgroundAttribute);
  f_.screens.DrawScreenImage(NoticeImage(), 0, 0);
  // As a map, one row a line, so that a failure shows where the two differ.
  auto map = [](const std::vector<bool>& cells) {
    std::string text;
    for (size_t i = 0; i < cells.size(); ++i) {
      text += cells[i] ? '#' : '.';
      if (i % 80 == 79) text += '\n';
    }
    return text;
  };
  EXPECT_EQ(map(Footprint()), map(dialog));
}

// Text inside a frame keeps a blank between itself and the frame's sides.
TEST_F(ParloraScreensTest, TextKeepsItsMarginFromTheFrame) {
  for (const ScreenCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Draw(c.name), kStatusOk);
    auto screen = Screen(f_.machine.display());
    auto isSide = [](uint8_t character) { return character == 0xBA || character == 0xB3; };
    auto isText = [](uint8_t character) { return character > ' ' && character < 0x7F; };
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column < 80; ++column) {
        const uint8_t left = CharacterAt(screen, row, column);
        const uint8_t right = CharacterAt(screen, row, column + 1);
        EXPECT_FALSE((isSide(left) && isText(right)) || (isText(left) && isSide(right)))
            << "row " << row << " columns " << column << " and " << column + 1 << ": "
            << f_.machine.ScreenText(row, 1, row, 80);
      }
    }
  }
}

}  // namespace
}  // namespace vocamire
