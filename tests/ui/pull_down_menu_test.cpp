#include "ui/pull_down_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless_machine.h"
#include "shell/menu_definition.h"
#include "sound/tones.h"
#include "ui/input.h"
#include "ui/key_codes.h"
#include "ui/text_screen.h"

namespace vocamire {
namespace {

constexpr int64_t kMs = 1'000'000;
constexpr uint8_t kScanX = 0x2D;
constexpr int64_t kGiveUpNs = 60'000'000'000;

class PullDownMenuTest : public ::testing::Test {
 protected:
  PullDownMenuTest() {
    int16_t present = 0;
    uint16_t buttons = 0;
    input.mouse().MouseReset(present, buttons);
    // A menu waits for ever for what it is waiting for: a test that goes wrong ends here.
    machine.keys().Add(kGiveUpNs, InputEvent::Interrupt(15));
    ReadMenuTable(kWorkbenchMenuDefinition, table);
    colours = ChooseColourScheme(adapter_flags::kColourDisplay | adapter_flags::kVgaColour, false)
                  .menuColours;
  }

  // Keys one after the other, 100 ms apart.
  void Keys(std::initializer_list<std::pair<uint8_t, uint8_t>> keys) {
    for (auto [scan, character] : keys) {
      at += 100 * kMs;
      machine.PressKeyAt(at, scan, character);
    }
  }
  void Run(MenuAction action = MenuAction::kKeepOnScreen) {
    RunMenu(machine, screen, input, save, 4, 0, menu, item, keyOut, action, table, nullptr,
            colours);
  }
  bool Beeped() const {
    return std::any_of(machine.tones().begin(), machine.tones().end(),
                       [](const auto& span) { return span.divisor == tones::kAlertFirstDivisor; });
  }
  uint8_t AttributeAt(int row, int column) const {
    return machine.Attributes()[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
  }

  HeadlessMachine machine;
  TextScreen screen{machine};
  Input input{machine};
  std::vector<uint8_t> save = std::vector<uint8_t>(4000);
  MenuTable table;
  MenuColours colours;
  int menu = 1;
  int item = 0;
  std::string keyOut;
  int64_t at = 0;
};

TEST_F(PullDownMenuTest, TheWorkbenchBarPutsItsTitlesWhereTheyBelong) {
  Run(MenuAction::kDrawOnly);
  const std::string bar = machine.RowText(4);
  const struct {
    const char* title;
    size_t column;
  } titles[] = {{"File", 3},    {"Library", 10}, {"Playback", 21},
                {"Record", 33}, {"Edit", 43},    {"Configure", 51}};
  for (const auto& t : titles) {
    SCOPED_TRACE(t.title);
    EXPECT_EQ(bar.find(t.title), t.column - 1);  // titles 2 on keep a blank in front
  }
  // Only the title is highlighted on item 0; nothing opens below the bar.
  EXPECT_EQ(AttributeAt(4, 2), colours.entry(10));
  EXPECT_EQ(AttributeAt(4, 7), colours.entry(10));
  EXPECT_EQ(AttributeAt(4, 3), colours.entry(10));
  EXPECT_EQ(AttributeAt(4, 9), colours.entry(8));
  EXPECT_EQ(machine.RowText(5).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(item, 0);
}

// With a help row, the highlighted title's line of help shows while its box is closed and the
// highlighted item's while it is open, across the whole row in colour entry 12.
TEST_F(PullDownMenuTest, TheHelpRowFollowsTheHighlight) {
  MenuTable::Grid<std::string> help;
  for (int m = 1; m <= 6; ++m) {
    for (int i = 0; i <= 4; ++i) help[m][i] = "help " + std::to_string(m) + "." + std::to_string(i);
  }
  std::vector<std::string> shown;
  auto look = [&](int64_t atNs) {
    machine.keys().AddAction(atNs, [&] {
      const std::string row = machine.RowText(25);
      shown.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    });
  };
  look(50 * kMs);
  const std::pair<uint8_t, uint8_t> keys[] = {
      {key_codes::kDown, 0}, {key_codes::kDown, 0}, {key_codes::kRight, 0}, {key_codes::kEsc, 27}};
  for (const auto& [scan, character] : keys) {
    at += 100 * kMs;
    machine.PressKeyAt(at, scan, character);
    look(at + 50 * kMs);
  }
  at += 100 * kMs;
  machine.PressKeyAt(at, key_codes::kEsc, 27);  // closed: Esc leaves
  RunMenu(machine, screen, input, save, 4, 25, menu, item, keyOut, MenuAction::kKeepOnScreen, table,
          &help, colours);
  EXPECT_EQ(shown,
            (std::vector<std::string>{"help 1.0", "help 1.1", "help 1.2", "help 2.1", "help 2.0"}));
  EXPECT_EQ(AttributeAt(25, 1), colours.entry(12));
  EXPECT_EQ(AttributeAt(25, 80), colours.entry(12));
}

TEST_F(PullDownMenuTest, TheConfigureBoxAndItsShadow) {
  menu = 6;
  item = 1;
  Run(MenuAction::kDrawOnly);
  EXPECT_EQ(machine.ScreenText(5, 49, 5, 67), "┌─────────────────┐\n");
  EXPECT_EQ(machine.ScreenText(6, 49, 6, 67), "│ Port Number     │\n");
  EXPECT_EQ(machine.ScreenText(12, 49, 12, 67), "│ Save Config     │\n");
  EXPECT_EQ(machine.ScreenText(13, 49, 13, 67), "└─────────────────┘\n");
  const uint8_t shadow = colours.entry(11);
  for (int row = 6; row <= 13; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(AttributeAt(row, 68), shadow);
    EXPECT_EQ(AttributeAt(row, 69), shadow);
    EXPECT_NE(AttributeAt(row, 70), shadow);
  }
  EXPECT_NE(AttributeAt(5, 68), shadow);
  for (int column = 51; column <= 69; ++column) EXPECT_EQ(AttributeAt(14, column), shadow);
  EXPECT_NE(AttributeAt(14, 50), shadow);
  // The highlighted item takes entry 5 across its field; the others entry 3 and a hot letter.
  EXPECT_EQ(AttributeAt(6, 50), colours.entry(5));
  EXPECT_EQ(AttributeAt(6, 66), colours.entry(5));
  EXPECT_EQ(AttributeAt(7, 51), colours.entry(4));  // the C of Countdown
  EXPECT_EQ(AttributeAt(7, 52), colours.entry(3));
}

TEST_F(PullDownMenuTest, KeysChooseAsTheRulesSay) {
  struct Case {
    const char* name;
    int menu, item;
    std::vector<std::pair<uint8_t, uint8_t>> keys;
    int chosenMenu, chosenItem;
    bool beeps;
  };
  using namespace key_codes;
  const Case cases[] = {
      {"X with the File box open chooses eXit", 1, 1, {{kScanX, 'x'}}, 1, 3, false},
      {"X with the boxes closed beeps",
       1,
       0,
       {{kScanX, 'X'}, {kEnter, 13}, {kEnter, 13}},
       1,
       1,
       true},
      {"Up from item 1 wraps to the last", 6, 1, {{kUp, 0}, {kEnter, 13}}, 6, 7, false},
      {"Down from the last wraps to the first", 1, 3, {{kDown, 0}, {kEnter, 13}}, 1, 1, false},
      {"Right moves to the next title, open", 1, 2, {{kRight, 0}, {kEnter, 13}}, 2, 1, false},
      {"Left from the first title wraps",
       1,
       0,
       {{kLeft, 0}, {kDown, 0}, {kEnter, 13}},
       6,
       1,
       false},
      {"a hot letter opens a title", 1, 0, {{0x12, 'e'}, {kEnter, 13}}, 5, 1, false},
      {"Esc closes, Down opens on item 1",
       6,
       4,
       {{kEsc, 27}, {kDown, 0}, {kEnter, 13}},
       6,
       1,
       false},
      {"Esc with the box closed is nothing",
       2,
       0,
       {{kEsc, 27}, {kEnter, 13}, {kEnter, 13}},
       2,
       1,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine fresh;
    TextScreen freshScreen(fresh);
    Input freshInput(fresh);
    fresh.keys().Add(kGiveUpNs, InputEvent::Interrupt(15));
    int64_t when = 0;
    for (auto [scan, character] : c.keys) fresh.PressKeyAt(when += 100 * kMs, scan, character);
    int m = c.menu, i = c.item;
    RunMenu(fresh, freshScreen, freshInput, save, 4, 0, m, i, keyOut, MenuAction::kKeepOnScreen,
            table, nullptr, colours);
    EXPECT_EQ(m, c.chosenMenu);
    EXPECT_EQ(i, c.chosenItem);
    EXPECT_EQ(keyOut, "\r");
    const bool beeped = std::any_of(fresh.tones().begin(), fresh.tones().end(), [](auto& span) {
      return span.divisor == tones::kAlertFirstDivisor;
    });
    EXPECT_EQ(beeped, c.beeps);
  }
}

TEST_F(PullDownMenuTest, ADragFromATitleDownToAnItemAndAReleaseChooseIt) {
  machine.PressMouseAt(100 * kMs, 4, 52);  // on " Configure "
  machine.DragMouseAt(200 * kMs, 6, 55);   // Port Number
  machine.DragMouseAt(300 * kMs, 7, 55);   // Countdown
  machine.ReleaseMouseAt(400 * kMs, 7, 55);
  Run();
  EXPECT_EQ(menu, 6);
  EXPECT_EQ(item, 2);
  EXPECT_EQ(keyOut, "\r");
}

TEST_F(PullDownMenuTest, AClickOnATitleOpensItOnItemOneAndTheRightButtonIsEsc) {
  machine.ClickMouseAt(100 * kMs, 4, 11);  // Library
  machine.ClickMouseAt(400 * kMs, 10, 40, kMouseRight);
  machine.PressKeyAt(700 * kMs, key_codes::kDown, 0);
  machine.PressKeyAt(800 * kMs, key_codes::kEnter, 13);
  Run();
  EXPECT_EQ(menu, 2);
  EXPECT_EQ(item, 1);
}

TEST_F(PullDownMenuTest, SeparatorsAreSteppedOverAndDisabledItemsBeep) {
  MenuTable custom;
  ReadMenuTable("1\nTools,1,4\nOne,1,0\n-,0,0\nThree,1,1\nFour,1,0", custom);
  Keys({{key_codes::kDown, 0},    // to the disabled Three, over the separator
        {key_codes::kEnter, 13},  // beeps
        {key_codes::kUp, 0},      // back over the separator to One
        {key_codes::kEnter, 13}});
  menu = 1;
  item = 1;
  RunMenu(machine, screen, input, save, 4, 0, menu, item, keyOut, MenuAction::kKeepOnScreen, custom,
          nullptr, colours);
  EXPECT_EQ(item, 1);
  EXPECT_TRUE(Beeped());
  // A separator is the frame's tee, line and tee.
  EXPECT_EQ(machine.ScreenText(7, 2, 7, 10), "├───────┤\n");
  // An item given as the separator on entry opens the box on item 1.
  item = 2;
  RunMenu(machine, screen, input, save, 4, 0, menu, item, keyOut, MenuAction::kDrawOnly, custom,
          nullptr, colours);
  EXPECT_EQ(item, 1);
}

TEST_F(PullDownMenuTest, TitlesThatDoNotFitAreNotShown) {
  MenuTable wide;
  ReadMenuTable("3\n" + std::string(40, 'A') + ",1,1\nx,1,0\n" + std::string(36, 'B') +
                    ",1,1\ny,1,0\nC,1,1\nz,1,0",
                wide);
  RunMenu(machine, screen, input, save, 4, 0, menu, item, keyOut, MenuAction::kDrawOnly, wide,
          nullptr, colours);
  const std::string bar = machine.RowText(4);
  EXPECT_NE(bar.find('A'), std::string::npos);
  // 3 + 40 + 2 = 45; a 36-letter title there would end past column 80: it and all after go.
  EXPECT_EQ(bar.find('B'), std::string::npos);
  EXPECT_EQ(bar.find('C'), std::string::npos);
}

TEST_F(PullDownMenuTest, RestoringPutsBackWhatTheBarAndTheBoxCovered) {
  screen.PrintAt(std::string(80, '.'), 0, 4, 1, 0x07);
  screen.PrintAt(std::string(80, ':'), 0, 6, 1, 0x07);
  const std::string before = machine.ScreenText();
  Keys({{kScanX, 'x'}});
  menu = 1;
  item = 1;
  Run(MenuAction::kRestore);
  EXPECT_EQ(item, 3);
  EXPECT_EQ(machine.ScreenText(), before);
}

}  // namespace
}  // namespace vocamire
