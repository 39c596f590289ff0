#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/test_files.h"
#include "ui/key_codes.h"
#include "ui/ui_fixture.h"

namespace vocamire {
namespace {

using testing::kMs;

TEST(DialogsTest, TheMessageLineCentresWithHalvesToEven) {
  struct Case {
    size_t length;
    size_t front;
  };
  const Case cases[] = {{70, 0}, {69, 0}, {67, 2}, {68, 1}, {0, 35}, {1, 34}, {3, 34}};
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    const std::string line = CentredMessageLine(std::string(c.length, 'x'));
    ASSERT_EQ(line.size(), 70u);
    EXPECT_EQ(line.find('x'), c.length == 0 ? std::string::npos : c.front);
  }
}

TEST(DialogsTest, AMessageBoxShowsItsTextWaitsAndPutsTheScreenBack) {
  testing::UiFixture f;
  f.screen.PrintAt(std::string(80 * 25, '.'), 0, 1, 1, 0x07);
  const std::string before = f.machine.ScreenText();
  f.machine.CaptureScreenAt(50 * kMs);
  f.machine.keys().Add(100 * kMs, KeyEvent{0x1E, 'a', false});
  MessageBox(f.ui, std::string("  You don't have a sound image in memory!\0 ", 43));
  ASSERT_EQ(f.machine.captures().size(), 1u);
  const std::string shown = f.machine.captures()[0];
  // The frame at rows 9 to 13 with the text centred on row 10 (39 letters: 16 blanks before
  // them), and its shadow beside and below; the rest of the screen untouched.
  auto row = [&](int r) { return testing::ScreenRow(shown, r); };
  EXPECT_EQ(row(8), std::string(80, '.'));
  EXPECT_EQ(row(10), "..║" + std::string(17, ' ') + "You don't have a sound image in memory!" +
                         std::string(16, ' ') + "║....");
  EXPECT_EQ(row(12), "..║" + std::string(23, ' ') + "Press a key to continue." +
                         std::string(25, ' ') + "║....");
  EXPECT_EQ(f.machine.ScreenText(), before);  // and put back
  EXPECT_FALSE(f.machine.keyboard().HasKey());
}

TEST(DialogsTest, ALongMessageGoesOnToTheFreeRowAndIsCutThere) {
  testing::UiFixture f;
  f.machine.CaptureScreenAt(50 * kMs);
  f.machine.keys().Add(100 * kMs, KeyEvent{0x1E, 'a', false});
  const std::string path = "C:\\HOME\\ANN\\" + std::string(150, 'X') + "\\SOUND.VMR";
  MessageBox(f.ui, "Error 258 reading " + path);
  const std::string& shown = f.machine.captures().at(0);
  EXPECT_NE(shown.find("║ " + CentredMessageLine("Error 258 reading") + " ║"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("... ║"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Press a key to continue."), std::string::npos) << shown;
}

TEST(DialogsTest, AskYesNoTakesOnlyYNAndEscAndTheirWords) {
  struct Case {
    const char* name;
    bool click;
    int row, column;
    uint8_t key;
    uint8_t answer;
  };
  using namespace key_codes;
  const Case cases[] = {
      {"Y", false, 0, 0, kY, kY},
      {"N", false, 0, 0, kN, kN},
      {"Esc", false, 0, 0, kEsc, kEsc},
      {"<Y>es clicked", true, 12, 29, 0, kY},
      {"<N>o clicked", true, 12, 36, 0, kN},
      {"<Esc> clicked", true, 12, 54, 0, kEsc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::UiFixture f;
    // Noise first: other keys and a click off the words are ignored.
    f.Keys({KeyEvent{0x1E, 'a', false}, KeyEvent{kEnter, 13, false}});
    f.machine.ClickMouseAt(f.at += 100 * kMs, 12, 33);
    f.at += 200 * kMs;
    if (c.click) {
      f.machine.ClickMouseAt(f.at, c.row, c.column);
    } else {
      f.machine.PressKeyAt(f.at, c.key, 0);
    }
    EXPECT_EQ(AskYesNo(f.ui, "The sound image has changed. Do you want to save it?"), c.answer);
    EXPECT_EQ(f.input.variables().scanCode, c.answer);
  }
}

TEST(DialogsTest, ARightClickAnswersEsc) {
  testing::UiFixture f;
  f.machine.ClickMouseAt(100 * kMs, 3, 3, kMouseRight);
  EXPECT_EQ(AskYesNo(f.ui, "Quit?"), key_codes::kEsc);
}

TEST(DialogsTest, AScreenThatCannotBeShownEndsTheProgramAfterItsMessage) {
  testing::UiFixture f;
  bool ended = false;
  f.ui.endProgram = [&] { ended = true; };
  f.machine.keys().Add(100 * kMs, KeyEvent{0x1E, 'a', false});
  EXPECT_FALSE(ShowNamedScreen(f.ui, "MainMenu"));  // no library open: -1
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace vocamire
