#include "ui/field_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sound/tones.h"
#include "ui/key_codes.h"
#include "ui/ui_fixture.h"

namespace vocamire {
namespace {

using namespace key_codes;
using testing::kMs;

KeyEvent Char(char c) { return KeyEvent{0x1E, static_cast<uint8_t>(c), false}; }
KeyEvent Scan(uint8_t scan) { return KeyEvent{scan, 0, false}; }
const KeyEvent kEnterKey{kEnter, 13, false};

FieldPlace Place(int width, char fill = static_cast<char>(0xB0)) {
  FieldPlace place;
  place.row = 15;
  place.column = 8;
  place.width = width;
  place.attribute = 0x74;
  place.fill = fill;
  return place;
}

struct Edited {
  int status;
  std::string text;  // cut at its NUL
  FieldKeys keys;
  int position;
};

Edited RunInputField(std::string_view input, int width, std::vector<KeyEvent> keys,
                     bool insertLock = false) {
  testing::UiFixture f;
  if (insertLock) f.machine.keyboard().shiftState = 0x80;
  for (const KeyEvent& key : keys) {
    f.at += 100 * kMs;
    f.machine.keys().Add(f.at, key);
  }
  Edited edited;
  std::string result;
  edited.position = 0;
  edited.status = InputField(f.ui, input, Place(width), result, edited.position, edited.keys);
  edited.text = CutAtNul(result);
  return edited;
}

TEST(FieldEditorTest, TheFirstKeyDecidesHowTheEditBegins) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> keys;
    const char* text;
  };
  const Case cases[] = {
      {"Enter at once returns it unchanged", {kEnterKey}, "C:\\TOOLS\\*.VMR"},
      {"Esc at once too", {KeyEvent{kEsc, 27, false}}, "C:\\TOOLS\\*.VMR"},
      {"a typed D replaces it all", {Char('D'), kEnterKey}, "D"},
      {"End keeps it and goes on after it",
       {Scan(kEnd), Char('X'), kEnterKey},
       "C:\\TOOLS\\*.VMRX"},
      {"Right as End", {Scan(kRight), Char('2'), kEnterKey}, "C:\\TOOLS\\*.VMR2"},
      {"Home starts on its first character",
       {Scan(kHome), Char('D'), kEnterKey},
       "D:\\TOOLS\\*.VMR"},
      {"Left on its last", {Scan(kLeft), Char('V'), kEnterKey}, "C:\\TOOLS\\*.VMV"},
      {"Backspace removes the last",
       {KeyEvent{kBackspace, 8, false}, kEnterKey},
       "C:\\TOOLS\\*.VM"},
      {"another key starts empty", {Scan(0x3B), Char('A'), kEnterKey}, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Edited edited = RunInputField("C:\\TOOLS\\*.VMR", 64, c.keys);
    EXPECT_EQ(edited.status, 0);
    EXPECT_EQ(edited.text, c.text);
  }
}

TEST(FieldEditorTest, KeysInsideTheEdit) {
  struct Case {
    const char* name;
    const char* input;
    std::vector<KeyEvent> keys;
    const char* text;
    bool insert = false;
  };
  const Case cases[] = {
      {"Del closes up", "ABCD", {Scan(kHome), Scan(kDelete), kEnterKey}, "BCD"},
      {"Backspace deletes before the cursor",
       "ABCD",
       {Scan(kEnd), Scan(kLeft), KeyEvent{kBackspace, 8, false}, kEnterKey},
       "ABD"},
      {"overwrite replaces", "ABCD", {Scan(kHome), Char('x'), kEnterKey}, "xBCD"},
      {"Insert toggles insert mode",
       "ABCD",
       {Scan(kHome), Scan(kInsert), Char('x'), kEnterKey},
       "xABCD"},
      {"insert starts from the Insert lock",
       "ABCD",
       {Scan(kHome), Char('x'), kEnterKey},
       "xABCD",
       true},
      {"Ctrl+End clears to the end",
       "ABCD EFGH",
       {Scan(kHome), Scan(kCtrlRight), Scan(kCtrlEnd), kEnterKey},
       "ABCD"},
      {"Ctrl+Right to the next word",
       "AB CD",
       {Scan(kHome), Scan(kCtrlRight), Char('x'), kEnterKey},
       "AB xD"},
      {"Ctrl+Left to the word before",
       "AB CD",
       {Scan(kEnd), Scan(kCtrlLeft), Char('x'), kEnterKey},
       "AB xD"},
      {"control characters are ignored",
       "AB",
       {Scan(kEnd), KeyEvent{0x30, 2, false}, kEnterKey},
       "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Edited edited = RunInputField(c.input, 20, c.keys, c.insert);
    EXPECT_EQ(edited.text, c.text);
  }
}

TEST(FieldEditorTest, TheSixtyFourthCharacterEndsASixtyFourWideField) {
  std::vector<KeyEvent> keys;
  for (int i = 0; i < 64; ++i) keys.push_back(Char(static_cast<char>('a' + i % 26)));
  const Edited edited = RunInputField("", 64, keys);
  EXPECT_EQ(edited.text.size(), 64u);
  EXPECT_EQ(edited.keys.charCode, 'a' + 63 % 26);
}

TEST(FieldEditorTest, InsertingIntoAFullFieldPushesTheLastCharacterOut) {
  const Edited edited =
      RunInputField("ABCDE", 5, {Scan(kHome), Scan(kInsert), Char('x'), kEnterKey});
  EXPECT_EQ(edited.text, "xABCD");
}

TEST(FieldEditorTest, ALeftClickEndsAsEnterAndARightClickAsEsc) {
  for (uint8_t button : {kMouseLeft, kMouseRight}) {
    SCOPED_TRACE(button == kMouseLeft ? "left" : "right");
    testing::UiFixture f;
    f.machine.keys().Add(100 * kMs, Scan(kEnd));
    f.machine.keys().Add(200 * kMs, Char('Z'));
    f.machine.ClickMouseAt(300 * kMs, 3, 3, button);
    std::string result;
    int position = 0;
    FieldKeys keys;
    // EditField reports the click's own code; InputField turns it into Enter.
    ASSERT_EQ(EditField(f.ui, "AB", Place(10), result, position, keys), 0);
    EXPECT_EQ(keys.scanCode, button == kMouseLeft ? kLeftClickEndsEdit : kEsc);
  }
  const Edited edited = [] {
    testing::UiFixture f;
    f.machine.keys().Add(100 * kMs, Scan(kEnd));
    f.machine.ClickMouseAt(200 * kMs, 3, 3);
    Edited e;
    std::string result;
    e.position = 0;
    e.status = InputField(f.ui, "AB", Place(10), result, e.position, e.keys);
    e.text = CutAtNul(result);
    return e;
  }();
  EXPECT_EQ(edited.keys.scanCode, kEnter);
  EXPECT_EQ(edited.text, "AB");
}

TEST(FieldEditorTest, CtrlCIsRefusedWithTheAlert) {
  testing::UiFixture f;
  KeyEvent ctrlC{0x2E, 3, false};
  ctrlC.shiftFlags = kCtrlHeld;
  f.machine.keys().Add(100 * kMs, ctrlC);
  f.machine.keys().Add(200 * kMs, kEnterKey);
  std::string result;
  int position = 0;
  FieldKeys keys;
  ASSERT_EQ(EditField(f.ui, "AB", Place(10), result, position, keys), 0);
  EXPECT_EQ(CutAtNul(result), "AB");
  EXPECT_TRUE(std::any_of(f.machine.tones().begin(), f.machine.tones().end(),
                          [](const auto& span) { return span.divisor == 1331; }));
}

TEST(FieldEditorTest, BadArgumentsEditNothing) {
  testing::UiFixture f;
  std::string result = "kept";
  int position = 0;
  FieldKeys keys;
  EXPECT_EQ(EditField(f.ui, "", Place(0), result, position, keys), 257);
  EXPECT_EQ(EditField(f.ui, "", Place(256), result, position, keys), 257);
  EXPECT_EQ(EditField(f.ui, "ABCDEF", Place(5), result, position, keys), 258);
  FieldPlace page4 = Place(5);
  page4.page = 4;
  EXPECT_EQ(EditField(f.ui, "", page4, result, position, keys), 259);
  EXPECT_EQ(result, "kept");
}

TEST(FieldEditorTest, TheFieldShowsItsFillAndTheCursorSitsOnThePosition) {
  testing::UiFixture f;
  f.machine.CaptureScreenAt(50 * kMs);
  f.machine.keys().Add(100 * kMs, kEnterKey);
  std::string result;
  int position = 3;
  FieldKeys keys;
  ASSERT_EQ(EditField(f.ui, "AB", Place(6), result, position, keys), 0);
  EXPECT_NE(f.machine.captures().at(0).find("AB░░░░"), std::string::npos);
  EXPECT_EQ(f.machine.RowText(15).substr(7, 8 + 6 * 2).find("AB"), 0u);
  EXPECT_EQ(position, 3);
}

int AlertBeeps(const HeadlessMachine& machine) {
  return static_cast<int>(std::count_if(
      machine.tones().begin(), machine.tones().end(),
      [](const Speaker::ToneSpan& span) { return span.divisor == tones::kAlertFirstDivisor; }));
}

// A paste types into the field and never beyond it: a paste that fills the field ends the edit
// as typing does, and what is left of it is dropped (the key read next is the one typed after
// it); a pasted character the field cannot take ends the paste with one alert and the edit goes
// on, where a typed one would have ended it.
TEST(FieldEditorTest, APasteTypesIntoTheFieldAndNeverBeyondIt) {
  struct Case {
    const char* name;
    const char* input;
    int width;
    std::vector<KeyEvent> before;  // typed before the paste
    const char* pasted;
    const char* text;
    uint8_t endChar;  // of the key that ended the edit
    int beeps;
  };
  const Case cases[] = {
      {"a paste longer than the field fills it, the rest goes, and Enter still ends it",
       "OLD",
       5,
       {},
       "abcdefgh",
       "abcde",
       13,
       0},
      {"a paste that fits leaves the edit open: Enter ends it",
       "OLD",
       8,
       {},
       "abc\r\n",
       "abc",
       13,
       0},
      {"a character the field refuses ends the paste with one alert",
       "",
       10,
       {},
       "ab\xc2\xa7"
       "cd\xc2\xa7"
       "ef",
       "ab",
       13,
       1},
      {"a character code page 437 lacks ends the paste there, with one alert",
       "",
       20,
       {},
       "p\xc3\xa2t\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87.vmr",
       "p\x83t\x82",  // its trailing blank trimmed, as every field's is
       13,
       1},
      {"past the field's end the paste is refused, once, and the edit goes on",
       "AB",
       2,
       {Scan(kEnd)},
       "xyz",
       "AB",
       13,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::UiFixture f;
    for (const KeyEvent& key : c.before) f.Keys({key});
    f.at += 100 * kMs;
    f.machine.PasteAt(f.at, c.pasted);
    f.Keys({kEnterKey, Char('t')});
    std::string result;
    int position = 0;
    FieldKeys keys;
    ASSERT_EQ(InputField(f.ui, c.input, Place(c.width), result, position, keys), 0);
    EXPECT_EQ(CutAtNul(result), c.text);
    EXPECT_EQ(keys.charCode, c.endChar);
    EXPECT_EQ(AlertBeeps(f.machine), c.beeps);
    // Nothing of the paste is left for what reads keys next.
    f.machine.clock().SleepNs(f.at + kMs - f.machine.clock().NowNs());
    const KeyEvent next = f.machine.keyboard().ReadKey();
    EXPECT_EQ(next.charCode, c.endChar == 13 ? 't' : 13);
  }
}

// Typed keys keep their ways: past the end a character ends the edit with that key, and no
// alert sounds.
TEST(FieldEditorTest, ATypedCharacterPastTheEndStillEndsTheEdit) {
  const Edited edited = RunInputField("AB", 2, {Scan(kEnd), Char('x'), kEnterKey});
  EXPECT_EQ(edited.text, "AB");
  EXPECT_EQ(edited.keys.charCode, 'x');
}

}  // namespace
}  // namespace vocamire
