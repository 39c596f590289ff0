#include "pickers/private/spec_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pickers/picker_fixture.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

using namespace key_codes;
using testing::kMs;
using testing::ScanKey;

// A key of a case: a text to type, or one key.
struct Step {
  Step(const char* typed) : text(typed) {}           // NOLINT: cases read as what is typed
  Step(KeyEvent event) : key(event), isKey(true) {}  // NOLINT
  // Text pasted in one go, as a terminal's bracketed paste gives it.
  static Step Paste(std::string text) {
    Step step("");
    step.text = std::move(text);
    step.isPaste = true;
    return step;
  }
  std::string text;
  KeyEvent key{};
  bool isKey = false;
  bool isPaste = false;
};

struct Case {
  const char* name;
  std::string initial;
  std::vector<Step> steps;
  std::string text;
  SpecFieldEnd end;
  int beeps = 0;
};

void RunCase(const Case& c) {
  SCOPED_TRACE(c.name);
  testing::PickerRig rig;
  for (const Step& step : c.steps) {
    if (step.isKey) {
      rig.Keys({step.key});
    } else if (step.isPaste) {
      rig.f.at += 100 * kMs;
      rig.f.machine.PasteAt(rig.f.at, step.text);
    } else {
      rig.Type(step.text);
    }
  }
  std::string text = c.initial;
  bool insert = true;
  EXPECT_EQ(EditSpecification(rig.f.ui, text, insert), c.end);
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(rig.AlertBeeps(), c.beeps);
}

const KeyEvent kEnterStep{kEnter, '\r'};

TEST(SpecFieldTest, TypingUpperCasesAndTheFirstKeyReplacesUnlessAnEditingKeyCameFirst) {
  const Case cases[] = {
      {"the first key replaces", "*.VMR", {"hello", kEnterStep}, "HELLO", SpecFieldEnd::kEnter},
      {"after End it inserts",
       "*.VMR",
       {ScanKey(kEnd), "x", kEnterStep},
       "*.VMRX",
       SpecFieldEnd::kEnter},
      {"after Home", "*.VMR", {ScanKey(kHome), "ab", kEnterStep}, "AB*.VMR", SpecFieldEnd::kEnter},
      {"Left, Left, Del",
       "*.VMR",
       {ScanKey(kLeft), ScanKey(kLeft), ScanKey(kDelete), kEnterStep},
       "*.VR",
       SpecFieldEnd::kEnter},
      {"Backspace",
       "*.VMR",
       {KeyEvent{kBackspace, 8}, "s", kEnterStep},
       "*.VMS",
       SpecFieldEnd::kEnter},
      {"Backspace at the start",
       "AB",
       {ScanKey(kHome), KeyEvent{kBackspace, 8}, kEnterStep},
       "AB",
       SpecFieldEnd::kEnter},
      {"Ins overwrites",
       "*.VMR",
       {ScanKey(kInsert), ScanKey(kHome), "ab", kEnterStep},
       "ABVMR",
       SpecFieldEnd::kEnter},
      {"overwriting at the end appends",
       "AB",
       {ScanKey(kInsert), "c", kEnterStep},
       "ABC",
       SpecFieldEnd::kEnter},
      {"Ctrl+Home clears", "*.VMR", {ScanKey(0x77), "x", kEnterStep}, "X", SpecFieldEnd::kEnter},
      {"Ctrl+End deletes to the end",
       "C:\\A\\B.VMR",
       {ScanKey(kHome), ScanKey(kRight), ScanKey(kRight), ScanKey(kRight), ScanKey(kCtrlEnd),
        kEnterStep},
       "C:\\",
       SpecFieldEnd::kEnter},
      {"Ctrl+Left to the blank before",
       "ONE TWO",
       {ScanKey(kCtrlLeft), "x", kEnterStep},
       "ONEX TWO",
       SpecFieldEnd::kEnter},
      {"Ctrl+Left with no blank",
       "ONE",
       {ScanKey(kCtrlLeft), "x", kEnterStep},
       "XONE",
       SpecFieldEnd::kEnter},
      {"Ctrl+Right to the blank after",
       "ONE TWO",
       {ScanKey(kHome), ScanKey(kCtrlRight), "x", kEnterStep},
       "ONEX TWO",
       SpecFieldEnd::kEnter},
      {"Right stops after the text",
       "AB",
       {ScanKey(kRight), ScanKey(kRight), "c", kEnterStep},
       "ABC",
       SpecFieldEnd::kEnter},
      {"Up and a function key keep the field",
       "AB",
       {ScanKey(kUp), ScanKey(kPageUp), ScanKey(0x3F), "c", kEnterStep},
       "C",
       SpecFieldEnd::kEnter},
  };
  for (const Case& c : cases) RunCase(c);
}

TEST(SpecFieldTest, ControlCharactersHighBytesAndAFullFieldAreRefused) {
  const std::string full(55, 'A');
  const Case cases[] = {
      {"Ctrl+A",
       "",
       {KeyEvent{0x1E, 0x01, false, kCtrlHeld}, kEnterStep},
       "",
       SpecFieldEnd::kEnter,
       1},
      {"above 80h",
       "",
       {KeyEvent{0, 0x81}, KeyEvent{0, 0x80}, kEnterStep},
       "\x80",
       SpecFieldEnd::kEnter,
       1},
      {"inserting into a full field",
       full,
       {ScanKey(kHome), "b", kEnterStep},
       full,
       SpecFieldEnd::kEnter,
       1},
      {"overwriting past its end",
       full,
       {ScanKey(kInsert), ScanKey(kEnd), "b", kEnterStep},
       full,
       SpecFieldEnd::kEnter,
       1},
      {"overwriting inside it",
       full,
       {ScanKey(kInsert), ScanKey(kHome), "b", kEnterStep},
       "B" + full.substr(1),
       SpecFieldEnd::kEnter,
       0},
  };
  for (const Case& c : cases) RunCase(c);
}

// A paste is typed text, but what the field refuses of it ends it: one alert for the whole
// paste, not one for each of its characters (each blocking the next). It never leaves the
// field: a newline in it is no Enter.
TEST(SpecFieldTest, APasteTypesUntilTheFieldRefusesItsFirstCharacter) {
  const std::string full(55, 'A');
  const Case cases[] = {
      {"into a full field: one alert",
       full,
       {ScanKey(kHome), Step::Paste(std::string(145, 'x')), kEnterStep},
       full,
       SpecFieldEnd::kEnter,
       1},
      {"typed past a full field: an alert each",
       full,
       {ScanKey(kHome), "bbb", kEnterStep},
       full,
       SpecFieldEnd::kEnter,
       3},
      {"more than fits: the field filled, one alert",
       "*.VMR",
       {Step::Paste("d:\\" + std::string(60, 'z')), kEnterStep},
       "D:\\" + std::string(52, 'Z'),
       SpecFieldEnd::kEnter,
       1},
      {"a character it refuses ends the paste",
       "*.VMR",
       {Step::Paste("ab\xc3\xa9"
                    "cd\xc3\xa9"),
        kEnterStep},
       "AB",
       SpecFieldEnd::kEnter,
       1},
      {"a newline in it is no Enter, a tab no Tab",
       "*.VMR",
       {Step::Paste("x.vmr\r\n\t"), ScanKey(kEsc)},
       "X.VMR",
       SpecFieldEnd::kEsc,
       0},
  };
  for (const Case& c : cases) RunCase(c);
}

TEST(SpecFieldTest, TheKeysThatLeaveTheField) {
  const Case cases[] = {
      {"Enter", "X", {kEnterStep}, "X", SpecFieldEnd::kEnter},
      {"keypad Enter", "X", {KeyEvent{0xE0, '\r'}}, "X", SpecFieldEnd::kEnter},
      {"Tab", "X", {testing::kTabKey}, "X", SpecFieldEnd::kTab},
      {"Shift+Tab", "X", {testing::kShiftTabKey}, "X", SpecFieldEnd::kShiftTab},
      {"Down", "X", {ScanKey(kDown)}, "X", SpecFieldEnd::kDown},
      {"Esc", "X", {"ab", testing::kEscKey}, "AB", SpecFieldEnd::kEsc},
  };
  for (const Case& c : cases) RunCase(c);
}

TEST(SpecFieldTest, ClicksBelowTheFieldAreTabAndAboveItRefused) {
  testing::PickerRig rig;
  rig.f.machine.ClickMouseAt(100 * kMs, 5, 20);  // on the field itself
  rig.f.machine.ClickMouseAt(400 * kMs, 8, 20);
  rig.f.machine.ClickMouseAt(700 * kMs, 9, 1);
  std::string text = "X";
  bool insert = true;
  EXPECT_EQ(EditSpecification(rig.f.ui, text, insert), SpecFieldEnd::kTab);
  EXPECT_EQ(rig.AlertBeeps(), 2);
  rig.f.machine.ClickMouseAt(1000 * kMs, 3, 3, kMouseRight);
  EXPECT_EQ(EditSpecification(rig.f.ui, text, insert), SpecFieldEnd::kEsc);
}

TEST(SpecFieldTest, InsAndOverwriteShowAsTheCursorShapesAndLastBetweenVisits) {
  testing::PickerRig rig;
  rig.Keys({ScanKey(kInsert)});
  rig.f.machine.CaptureScreenAt(rig.f.at + 50 * kMs);  // a moment to look at the cursor
  rig.f.machine.keys().AddAction(rig.f.at + 60 * kMs, [&] {
    EXPECT_EQ(rig.f.machine.display().cursorShape(), rig.f.ui.scheme.blockCursorShape);
    EXPECT_EQ(rig.f.machine.display().cursor(0).row, 4);
    EXPECT_EQ(rig.f.machine.display().cursor(0).column, 17 + 2);  // after "AB"
  });
  rig.Keys({kEnterStep});
  std::string text = "AB";
  bool insert = true;
  EditSpecification(rig.f.ui, text, insert);
  EXPECT_FALSE(insert);
  EXPECT_EQ(rig.Row(rig.Captured(0), 5).substr(17, 2), "AB");
}

}  // namespace
}  // namespace vocamire
