#include "platform/devices/keyboard.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/headless_machine.h"

namespace vocamire {
namespace {

KeyEvent Press(char c) { return KeyEvent{static_cast<uint8_t>(c), static_cast<uint8_t>(c), false}; }
KeyEvent Release(char c) { return KeyEvent{static_cast<uint8_t>(c), 0, true}; }
// A character of a paste (its number).
KeyEvent Pasted(char c, uint16_t paste) {
  KeyEvent key = Press(c);
  key.paste = paste;
  return key;
}
MouseEvent MoveTo(int column) {
  MouseEvent mouse;
  mouse.column = column;
  return mouse;
}

// What the keyboard holds once the events have arrived, as text: the buffer's characters, the
// mouse queue's columns, the interruption's signal.
struct Held {
  std::string keys;
  std::vector<int> mouseColumns;
  int interruptSignal = 0;
  bool operator==(const Held&) const = default;
};

void PrintTo(const Held& held, std::ostream* out) {
  *out << "keys \"" << held.keys << "\", mouse at";
  for (int column : held.mouseColumns) *out << " " << column;
  *out << ", signal " << held.interruptSignal;
}

Held TakeAll(Keyboard& keyboard) {
  Held held;
  held.interruptSignal = keyboard.interruptSignal();
  MouseEvent mouse;
  while (keyboard.NextMouseEvent(mouse)) held.mouseColumns.push_back(mouse.column);
  while (keyboard.HasKey()) held.keys += static_cast<char>(keyboard.ReadKey().charCode);
  return held;
}

// A keyboard fed from a script whose events have all arrived.
struct Rig {
  void Arrive(const std::vector<InputEvent>& events) {
    for (const InputEvent& event : events) source.Add(0, event);
  }

  VirtualClock clock;
  ScriptedKeySource source{clock};
  Keyboard keyboard{source};
};

std::vector<InputEvent> PressesOf(const std::string& text) {
  std::vector<InputEvent> events;
  for (char c : text) events.push_back(Press(c));
  return events;
}

TEST(KeyboardTest, EventsGoWhereTheyBelong) {
  struct Case {
    const char* name;
    std::vector<InputEvent> events;
    Held expected;
  };
  std::vector<InputEvent> moves;
  for (int column = 1; column <= 70; ++column) moves.push_back(MoveTo(column));
  std::vector<int> latestMoves;
  for (int column = 7; column <= 70; ++column) latestMoves.push_back(column);
  const Case cases[] = {
      {"presses in order", PressesOf("abc"), {"abc", {}, 0}},
      {"releases are not keys",
       {Press('a'), Release('a'), Release('b'), Press('c')},
       {"ac", {}, 0}},
      {"fifteen keys fit", PressesOf("abcdefghijklmno"), {"abcdefghijklmno", {}, 0}},
      {"a sixteenth and more are dropped",
       PressesOf("abcdefghijklmnopq"),
       {"abcdefghijklmno", {}, 0}},
      {"mouse actions are no keys", {MoveTo(3), Press('a'), MoveTo(4)}, {"a", {3, 4}, 0}},
      {"the mouse queue keeps the latest", moves, {"", latestMoves, 0}},
      {"an interruption is kept, and is no key",
       {Press('a'), InputEvent::Interrupt(SIGINT), Press('b')},
       {"ab", {}, SIGINT}},
      {"the first interruption counts",
       {InputEvent::Interrupt(SIGTERM), InputEvent::Interrupt(SIGHUP)},
       {"", {}, SIGTERM}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.Arrive(c.events);
    EXPECT_EQ(TakeAll(rig.keyboard), c.expected);
  }
}

TEST(KeyboardTest, ReadingAKeyMakesRoomForAnother) {
  Rig rig;
  rig.Arrive(PressesOf("abcdefghijklmno"));
  EXPECT_EQ(rig.keyboard.ReadKey().charCode, 'a');
  rig.Arrive(PressesOf("pq"));
  EXPECT_EQ(TakeAll(rig.keyboard).keys, "bcdefghijklmnop");
}

TEST(KeyboardTest, PeekLeavesTheKeyAndFlushEmptiesTheBuffer) {
  Rig rig;
  rig.Arrive(PressesOf("xy"));
  EXPECT_EQ(rig.keyboard.PeekKey().charCode, 'x');
  EXPECT_EQ(rig.keyboard.PeekKey().charCode, 'x');
  rig.keyboard.Flush();
  EXPECT_FALSE(rig.keyboard.HasKey());
  EXPECT_EQ(rig.keyboard.ReadKey().scanCode, 0);
}

// A hook sees every key event as it is filed, and every look; it may store keys and take the
// newest back.
TEST(KeyboardTest, AHookSeesTheKeysFiledAndMayChangeTheBuffer) {
  struct Recorder final : KeyboardHook {
    void KeyFiled(Keyboard& keyboard, const KeyEvent& key, bool stored) override {
      filed += std::string(1, static_cast<char>(key.scanCode)) + (stored ? "+" : "-");
      if (key.scanCode == 'b') keyboard.TakeBackNewestKey();
      if (key.scanCode == 'c') stores.push_back(keyboard.StoreKey(Press('z')));
    }
    void Looked(Keyboard&) override { ++looks; }
    std::string filed;
    std::vector<bool> stores;
    int looks = 0;
  } recorder;
  Rig rig;
  rig.keyboard.SetHook(&recorder);
  EXPECT_EQ(rig.keyboard.hook(), &recorder);
  rig.Arrive({Press('a'), Release('a'), Press('b'), Press('c')});
  rig.Arrive(PressesOf("defghijklmno"));  // with the z, the buffer is full
  rig.Arrive({Press('c')});
  EXPECT_EQ(TakeAll(rig.keyboard).keys, "aczdefghijklmno");
  EXPECT_EQ(recorder.filed.substr(0, 10), "a+a-b+c+d+");
  EXPECT_EQ(recorder.filed.substr(recorder.filed.size() - 2), "c-");  // dropped: full
  EXPECT_EQ(recorder.stores, (std::vector<bool>{true, false}));
  EXPECT_GT(recorder.looks, 0);
  rig.keyboard.SetHook(nullptr);
  rig.Arrive({Press('b')});
  EXPECT_EQ(TakeAll(rig.keyboard).keys, "b");
}

// The host reports the modifiers with each key: shiftState follows them, Shift, Ctrl and Alt
// themselves stay out of the buffer (as the BIOS keeps them), and Insert toggles its lock.
TEST(KeyboardTest, ShiftStateFollowsTheKeysAndShiftKeysAreNoKeys) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> events;
    uint16_t shiftState;
    std::string keys;  // scan codes in the buffer, as hex pairs
  };
  const KeyEvent ctrlLeft{0x73, 0, false, kCtrlHeld};
  const KeyEvent leftShift{0x2A, 0, false, kLeftShiftHeld};
  const KeyEvent leftShiftUp{0x2A, 0, true, 0};
  const KeyEvent insert{0x52, 0, false, 0};
  const KeyEvent keypadZero{0x52, '0', false, 0};
  const Case cases[] = {
      {"a key with Ctrl held", {ctrlLeft}, kCtrlHeld, "73"},
      {"Shift pressed alone", {leftShift}, kLeftShiftHeld, ""},
      {"Shift pressed and let go", {leftShift, leftShiftUp}, 0, ""},
      {"the next key says what is held", {ctrlLeft, KeyEvent{0x1E, 'a', false, 0}}, 0, "731E"},
      {"Insert toggles the Insert lock", {insert}, 0x80, "52"},
      {"twice, back off", {insert, insert}, 0, "5252"},
      {"the keypad's 0 is a digit, no Insert", {keypadZero}, 0, "52"},
      {"Ctrl, Alt and the locks are no keys",
       {KeyEvent{0x1D, 0, false, kCtrlHeld}, KeyEvent{0x38, 0, false, kAltHeld},
        KeyEvent{0x3A, 0, false, 0}, KeyEvent{0x45, 0, false, 0}},
       0,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    for (const KeyEvent& key : c.events) rig.source.Add(0, key);
    std::string keys;
    while (rig.keyboard.HasKey()) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", rig.keyboard.ReadKey().scanCode);
      keys += hex;
    }
    EXPECT_EQ(rig.keyboard.shiftState, c.shiftState);
    EXPECT_EQ(keys, c.keys);
  }
}

// The key-stop handler sees key events, releases too, and the interruption; the mouse has a
// line of its own and is not lost meanwhile.
TEST(KeyboardTest, HostEventsBypassTheBufferButNotTheMouse) {
  Rig rig;
  rig.Arrive({Release('a'), MoveTo(9), Press('b'), InputEvent::Interrupt(SIGINT)});
  std::vector<std::string> seen;
  InputEvent event;
  while (rig.keyboard.NextHostEvent(event)) {
    if (event.kind == InputEvent::Kind::kInterrupt) {
      seen.push_back("interrupt");
    } else {
      ASSERT_EQ(event.kind, InputEvent::Kind::kKey);
      seen.push_back(std::string(event.key.released ? "release " : "press ") +
                     static_cast<char>(event.key.scanCode));
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"release a", "press b", "interrupt"}));
  EXPECT_EQ(TakeAll(rig.keyboard), (Held{"", {9}, SIGINT}));
}

// Pasted keys are text for a field: filed only while a reader takes text. Otherwise nothing
// sees them: not the buffer, not the hook, not the key-stop handler, not Pump's "a key came",
// not the shift state.
TEST(KeyboardTest, PastedKeysAreFiledOnlyWhileAReaderTakesText) {
  struct Counter final : KeyboardHook {
    void KeyFiled(Keyboard&, const KeyEvent&, bool) override { ++filed; }
    void Looked(Keyboard&) override {}
    int filed = 0;
  } counter;
  Rig rig;
  rig.keyboard.SetHook(&counter);
  rig.keyboard.shiftState = kLeftShiftHeld;
  rig.Arrive({Pasted('a', 1), Pasted('b', 1)});
  EXPECT_FALSE(rig.keyboard.Pump());
  EXPECT_EQ(counter.filed, 0);
  EXPECT_FALSE(rig.keyboard.HasKey());
  rig.Arrive({Pasted('c', 2), Press('t')});
  InputEvent event;
  ASSERT_TRUE(rig.keyboard.NextHostEvent(event));
  EXPECT_EQ(event.key.charCode, 't');
  EXPECT_FALSE(rig.keyboard.NextHostEvent(event));

  rig.keyboard.shiftState = kLeftShiftHeld;
  rig.keyboard.TakePastedText(true);
  rig.Arrive({Pasted('d', 3), Press('u'), Pasted('e', 3)});
  EXPECT_TRUE(rig.keyboard.Pump());
  EXPECT_EQ(counter.filed, 3);
  EXPECT_EQ(rig.keyboard.shiftState, 0);  // from the typed u alone
  rig.keyboard.shiftState = kLeftShiftHeld;
  rig.Arrive({Pasted('f', 3)});
  EXPECT_EQ(TakeAll(rig.keyboard).keys, "duef");
  EXPECT_EQ(rig.keyboard.shiftState, kLeftShiftHeld);
}

// A field drops the rest of a paste: what waits of it and what is still to come, and nothing
// else. When no reader takes text any more, every pasted key waiting goes, and the rest of the
// newest paste with it.
TEST(KeyboardTest, TheRestOfAPasteIsDropped) {
  {
    Rig rig;
    rig.keyboard.TakePastedText(true);
    rig.Arrive({Pasted('a', 1), Press('t'), Pasted('b', 1), Pasted('x', 2)});
    EXPECT_EQ(rig.keyboard.ReadKey().charCode, 'a');
    rig.keyboard.DropPaste(1);
    rig.Arrive({Pasted('c', 1), Pasted('y', 2), Press('u')});
    EXPECT_EQ(TakeAll(rig.keyboard).keys, "txyu");
  }
  {
    Rig rig;
    rig.keyboard.TakePastedText(true);
    rig.Arrive({Pasted('a', 4), Press('t'), Pasted('b', 4)});
    EXPECT_TRUE(rig.keyboard.HasKey());
    rig.keyboard.TakePastedText(false);
    rig.keyboard.TakePastedText(true);
    rig.Arrive({Pasted('c', 4), Pasted('n', 5)});
    EXPECT_EQ(TakeAll(rig.keyboard).keys, "tn");
  }
}

}  // namespace
}  // namespace vocamire
