#include "platform/devices/terminal_input_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vocamire {
namespace {

using namespace std::string_literals;

constexpr int64_t kLater = TerminalInputDecoder::kEscTimeoutNs + 1;
constexpr int64_t kMs = 1'000'000;

// Events as short text, so that a table reads as what a user did and a failure shows it: a key
// as "key SC/CH" with the modifiers held (S, C, A) and "up" for a release.
std::string Key(uint8_t scanCode, uint8_t charCode, uint8_t flags, bool released) {
  char text[16];
  std::snprintf(text, sizeof text, "key %02X/%02X", scanCode, charCode);
  std::string out = text;
  if (flags != 0) out += ' ';
  if (flags & (kLeftShiftHeld | kRightShiftHeld)) out += 'S';
  if (flags & kCtrlHeld) out += 'C';
  if (flags & kAltHeld) out += 'A';
  if (released) out += " up";
  return out;
}
std::string K(uint8_t scanCode, uint8_t charCode) { return Key(scanCode, charCode, 0, false); }
std::string S(uint8_t scanCode, uint8_t charCode) {
  return Key(scanCode, charCode, kLeftShiftHeld, false);
}
std::string C(uint8_t scanCode, uint8_t charCode) {
  return Key(scanCode, charCode, kCtrlHeld, false);
}
std::string A(uint8_t scanCode, uint8_t charCode) {
  return Key(scanCode, charCode, kAltHeld, false);
}
std::string Up(uint8_t scanCode, uint8_t flags = 0) { return Key(scanCode, 0, flags, true); }
// A pasted key, with the number of its paste.
std::string P(uint8_t scanCode, uint8_t charCode, int paste = 1) {
  return Key(scanCode, charCode, 0, false) + " paste " + std::to_string(paste);
}

std::string ButtonNames(uint8_t buttons) {
  std::string names;
  if (buttons & kMouseLeft) names += 'L';
  if (buttons & kMouseRight) names += 'R';
  if (buttons & kMouseMiddle) names += 'M';
  return names.empty() ? "-" : names;
}

std::string M(const char* action, uint8_t button, int column, int row, uint8_t held) {
  return std::string(action) + " " + ButtonNames(button) + " at " + std::to_string(column) + "," +
         std::to_string(row) + " holding " + ButtonNames(held);
}

std::string Describe(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::kKey:
      return Key(event.key.scanCode, event.key.charCode, event.key.shiftFlags, event.key.released) +
             (event.key.paste != 0 ? " paste " + std::to_string(event.key.paste) : "");
    case InputEvent::Kind::kMouse: {
      static const char* const kActions[] = {"press", "release", "drag", "move"};
      const MouseEvent& mouse = event.mouse;
      return M(kActions[static_cast<int>(mouse.action)], mouse.button, mouse.column, mouse.row,
               mouse.buttons);
    }
    case InputEvent::Kind::kInterrupt:
      return "interrupt";
  }
  return "?";
}

std::vector<std::string> Describe(const std::vector<InputEvent>& events) {
  std::vector<std::string> text;
  for (const InputEvent& event : events) text.push_back(Describe(event));
  return text;
}

// Every event the bytes stand for, once any unfinished sequence has timed out.
std::vector<std::string> DecodeAll(const std::string& bytes) {
  TerminalInputDecoder decoder;
  std::vector<InputEvent> events = decoder.Feed(bytes, 0);
  std::vector<InputEvent> late = decoder.Expire(kLater);
  events.insert(events.end(), late.begin(), late.end());
  EXPECT_FALSE(decoder.pending());
  return Describe(events);
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> expected;
};

TEST(TerminalInputDecoderTest, BytesBecomePcKeys) {
  const Case cases[] = {
      {"letters in either case", "aA", {K(0x1E, 'a'), S(0x1E, 'A')}},
      {"digits and shifted digits",
       "1!0)",
       {K(0x02, '1'), S(0x02, '!'), K(0x0B, '0'), S(0x0B, ')')}},
      {"enter from CR and LF", "\r\n", {K(0x1C, 0x0D), K(0x1C, 0x0D)}},
      {"backspace from DEL and BS", "\x7f\x08", {K(0x0E, 0x08), K(0x0E, 0x08)}},
      {"tab and space", "\t ", {K(0x0F, 0x09), K(0x39, ' ')}},
      {"ctrl+letters", "\x03\x1a", {C(0x2E, 0x03), C(0x2C, 0x1A)}},
      {"ctrl with the other keys that have a control character",
       "\x1c\x1d\x1e\x1f",
       {C(0x2B, 0x1C), C(0x1B, 0x1D), C(0x07, 0x1E), C(0x0C, 0x1F)}},
      {"ctrl+space", std::string(1, '\0'), {C(0x39, ' ')}},
      {"alt+x", "\x1bx", {A(0x2D, 0)}},
      {"alt+shift+x", "\x1bX", {Key(0x2D, 0, kLeftShiftHeld | kAltHeld, false)}},
      {"alt+digits have their own codes",
       "\x1b"
       "1\x1b=",
       {A(0x78, 0), A(0x83, 0)}},
      {"alt+enter, alt+backspace, alt+tab",
       "\x1b\r\x1b\x7f\x1b\t",
       {A(0x1C, 0), A(0x0E, 0), A(0xA5, 0)}},
      {"esc esc", "\x1b\x1b", {K(0x01, 0x1B), K(0x01, 0x1B)}},
      {"code page 437 letters typed",
       "\xc3\xa9\xc3\x91\xc2\xa7",
       {K(0, 0x82), K(0, 0xA5), K(0, 0x15)}},
      {"utf-8 without a code page 437 glyph is dropped", "\xe2\x82\xacz", {K(0x2C, 'z')}},
      {"a broken utf-8 character is dropped", "\xc3z\xa9", {K(0x2C, 'z')}},
      {"unknown sequences stand for nothing", "\x1b[99~\x1b[Jq\x1b[>1;2c", {K(0x10, 'q')}},
      // A byte no sequence holds breaks it off, and is read afresh.
      {"sequence broken by a new one", "\x1b[1\x1b[A", {K(0x48, 0)}},
      {"sequence broken by a control byte", "\x1b[2\r", {K(0x1C, 0x0D)}},
      {"esc O then no final byte is alt+O",
       "\x1bO\r",
       {Key(0x18, 0, kLeftShiftHeld | kAltHeld, false), K(0x1C, 0x0D)}},
      {"esc O alone, timed out, is alt+O",
       "\x1bO",
       {Key(0x18, 0, kLeftShiftHeld | kAltHeld, false)}},
      {"esc [ alone, timed out, is alt+[", "\x1b[", {A(0x1A, 0)}},
      {"a huge number is no key", "\x1b[99999999999999999999~a", {K(0x1E, 'a')}},
      {"an unfinished sequence, timed out, is nothing", "\x1b[1;5", {}},
      {"too many fields are no key", "\x1b[1;2;3;4;5~a", {K(0x1E, 'a')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeAll(c.bytes), c.expected);
  }
}

// The keys of the PC's keyboard table (Ctrl+Left 0x73, Ctrl+Right 0x74, Ctrl+End 0x75, F11
// 0x85, F12 0x86 ...) and those a workbench uses, as each terminal sends them.
struct TerminalCase {
  const char* key;
  std::string bytes;
  std::string expected;
};

void CheckKeys(const TerminalCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].key);
    EXPECT_EQ(DecodeAll(cases[i].bytes), std::vector<std::string>{cases[i].expected});
  }
}

// Recorded from tmux 3.3 (send-keys into a pane reading its terminal raw), TERM=tmux-256color.
TEST(TerminalInputDecoderTest, TmuxKeys) {
  const TerminalCase cases[] = {
      {"Up", "\x1b[A", K(0x48, 0)},
      {"Down", "\x1b[B", K(0x50, 0)},
      {"Right", "\x1b[C", K(0x4D, 0)},
      {"Left", "\x1b[D", K(0x4B, 0)},
      {"Home", "\x1b[1~", K(0x47, 0)},
      {"End", "\x1b[4~", K(0x4F, 0)},
      {"PageUp", "\x1b[5~", K(0x49, 0)},
      {"PageDown", "\x1b[6~", K(0x51, 0)},
      {"Insert", "\x1b[2~", K(0x52, 0)},
      {"Delete", "\x1b[3~", K(0x53, 0)},
      {"F1", "\x1bOP", K(0x3B, 0)},
      {"F4", "\x1bOS", K(0x3E, 0)},
      {"F5", "\x1b[15~", K(0x3F, 0)},
      {"F10", "\x1b[21~", K(0x44, 0)},
      {"F11", "\x1b[23~", K(0x85, 0)},
      {"F12", "\x1b[24~", K(0x86, 0)},
      {"Ctrl+Left", "\x1b[1;5D", C(0x73, 0)},
      {"Ctrl+Right", "\x1b[1;5C", C(0x74, 0)},
      {"Ctrl+Up", "\x1b[1;5A", C(0x8D, 0)},
      {"Ctrl+Down", "\x1b[1;5B", C(0x91, 0)},
      {"Ctrl+Home", "\x1b[1;5H", C(0x77, 0)},
      {"Ctrl+End", "\x1b[1;5F", C(0x75, 0)},
      {"Ctrl+PageUp", "\x1b[5;5~", C(0x84, 0)},
      {"Ctrl+PageDown", "\x1b[6;5~", C(0x76, 0)},
      {"Ctrl+Insert", "\x1b[2;5~", C(0x92, 0)},
      {"Ctrl+Delete", "\x1b[3;5~", C(0x93, 0)},
      {"Shift+Left", "\x1b[1;2D", S(0x4B, 0)},
      {"Alt+Left", "\x1b[1;3D", A(0x9B, 0)},
      {"Alt+Up", "\x1b[1;3A", A(0x98, 0)},
      {"Shift+F1", "\x1b[1;2P", S(0x54, 0)},
      {"Shift+F5", "\x1b[15;2~", S(0x58, 0)},
      {"Ctrl+F1", "\x1b[1;5P", C(0x5E, 0)},
      {"Ctrl+F5", "\x1b[15;5~", C(0x62, 0)},
      {"Alt+F1", "\x1b[1;3P", A(0x68, 0)},
      {"Shift+F11", "\x1b[23;2~", S(0x87, 0)},
      {"Ctrl+F12", "\x1b[24;5~", C(0x8A, 0)},
      {"Shift+Tab", "\x1b[Z", S(0x0F, 0)},
      {"Alt+a",
       "\x1b"
       "a",
       A(0x1E, 0)},
      {"Ctrl+a", "\x01", C(0x1E, 0x01)},
      {"keypad Enter", "\n", K(0x1C, 0x0D)},
      {"Alt+Backspace", "\x1b\x7f", A(0x0E, 0)},
      {"Alt+Space", "\x1b ", A(0x39, ' ')},
      {"Shift+Home", "\x1b[1;2H", S(0x47, 0)},
      {"Alt+Home", "\x1b[1;3H", A(0x97, 0)},
      {"Shift+Delete", "\x1b[3;2~", S(0x53, 0)},
      // With extended-keys on, after the program asked for modifyOtherKeys.
      {"Ctrl+Esc", "\x1b[27;5u", C(0x01, 0x1B)},
      {"Ctrl+Enter", "\x1b[13;5u", C(0x1C, 0x0A)},
      {"Ctrl+Tab", "\x1b[9;5u", C(0x94, 0)},
      {"Ctrl+Backspace", "\x1b[127;5u", C(0x0E, 0x7F)},
      {"Ctrl+Shift+A", "\x1b[65;6u", Key(0x1E, 0x01, kLeftShiftHeld | kCtrlHeld, false)},
  };
  CheckKeys(cases, std::size(cases));
}

// As xterm sends them (its defaults, with the program's modifyOtherKeys=2 and
// metaSendsEscape), and in application cursor mode.
TEST(TerminalInputDecoderTest, XtermKeys) {
  const TerminalCase cases[] = {
      {"Up in application mode", "\x1bOA", K(0x48, 0)},
      {"Home", "\x1b[H", K(0x47, 0)},
      {"End", "\x1b[F", K(0x4F, 0)},
      {"Home in application mode", "\x1bOH", K(0x47, 0)},
      {"keypad 5", "\x1b[E", K(0x4C, 0)},
      {"keypad Enter in application mode", "\x1bOM", K(0xE0, 0x0D)},
      {"F2", "\x1bOQ", K(0x3C, 0)},
      {"F3", "\x1bOR", K(0x3D, 0)},
      {"Ctrl+Shift+Right", "\x1b[1;6C", Key(0x74, 0, kLeftShiftHeld | kCtrlHeld, false)},
      {"Ctrl+Alt+Delete", "\x1b[3;7~", Key(0xA3, 0, kCtrlHeld | kAltHeld, false)},
      {"Ctrl+Esc", "\x1b[27;5;27~", C(0x01, 0x1B)},
      {"Ctrl+Enter", "\x1b[27;5;13~", C(0x1C, 0x0A)},
      {"Ctrl+Tab", "\x1b[27;5;9~", C(0x94, 0)},
      {"Shift+Tab", "\x1b[27;2;9~", S(0x0F, 0)},
      {"Ctrl+c", "\x1b[27;5;99~", C(0x2E, 0x03)},
      {"Alt+Enter", "\x1b[27;3;13~", A(0x1C, 0)},
      {"Alt+Shift+f", "\x1b[27;4;70~", Key(0x21, 0, kLeftShiftHeld | kAltHeld, false)},
  };
  CheckKeys(cases, std::size(cases));
  // Ctrl+1 has no PC key: the BIOS gives nothing for it.
  EXPECT_EQ(DecodeAll("\x1b[27;5;49~x"), std::vector<std::string>{K(0x2D, 'x')});
}

// The kitty keyboard protocol, with the flags a program pushes (disambiguation, event types,
// alternate keys, every key as a sequence, the text): presses, repeats and releases.
TEST(TerminalInputDecoderTest, KittyKeys) {
  const TerminalCase cases[] = {
      {"a", "\x1b[97u", K(0x1E, 'a')},
      {"a released", "\x1b[97;1:3u", Up(0x1E)},
      {"a repeated", "\x1b[97;1:2u", K(0x1E, 'a')},
      {"Shift+a with its text", "\x1b[97:65;2;65u", S(0x1E, 'A')},
      {"Shift+a with the shifted key only", "\x1b[97:65;2u", S(0x1E, 'A')},
      {"Shift+1", "\x1b[49:33;2;33u", S(0x02, '!')},
      {"Caps Lock a", "\x1b[97;65;65u", K(0x1E, 'A')},
      {"Ctrl+c", "\x1b[99;5u", C(0x2E, 0x03)},
      {"Alt+x", "\x1b[120;3u", A(0x2D, 0)},
      {"Esc", "\x1b[27u", K(0x01, 0x1B)},
      {"Esc released", "\x1b[27;1:3u", Up(0x01)},
      {"Ctrl+Esc", "\x1b[27;5u", C(0x01, 0x1B)},
      {"Enter", "\x1b[13u", K(0x1C, 0x0D)},
      {"Tab", "\x1b[9u", K(0x0F, 0x09)},
      {"Shift+Tab", "\x1b[9;2u", S(0x0F, 0)},
      {"Backspace", "\x1b[127u", K(0x0E, 0x08)},
      {"Space", "\x1b[32;;32u", K(0x39, ' ')},
      {"Up", "\x1b[A", K(0x48, 0)},
      {"Up released", "\x1b[1;1:3A", Up(0x48)},
      {"Ctrl+Left", "\x1b[1;5D", C(0x73, 0)},
      {"Ctrl+Left released", "\x1b[1;5:3D", Up(0x4B, kCtrlHeld)},
      {"Ctrl+End", "\x1b[1;5F", C(0x75, 0)},
      {"F1", "\x1b[P", K(0x3B, 0)},
      {"F3", "\x1b[13~", K(0x3D, 0)},
      {"F12", "\x1b[24~", K(0x86, 0)},
      {"F12 released", "\x1b[24;1:3~", Up(0x58)},
      {"Delete", "\x1b[3~", K(0x53, 0)},
      {"left Shift pressed", "\x1b[57441;2u", S(0x2A, 0)},
      {"left Shift released", "\x1b[57441;1:3u", Up(0x2A)},
      {"right Ctrl pressed", "\x1b[57448;5u", C(0x1D, 0)},
      {"keypad Enter", "\x1b[57414u", K(0xE0, 0x0D)},
      {"keypad 7 with Num Lock", "\x1b[57406;129u", K(0x47, '7')},
      {"keypad 7 without Num Lock", "\x1b[57406u", K(0x47, 0)},
      {"keypad Left", "\x1b[57417u", K(0x4B, 0)},
      {"keypad 5", "\x1b[E", K(0x4C, 0)},
      {"e-acute of a French layout", "\x1b[233::50;;233u", K(0x03, 0x82)},
      {"Ctrl+z on a German layout's y key", "\x1b[122::121;5u", C(0x15, 0x1A)},
      {"Cyrillic es with Ctrl is Ctrl+C by its place", "\x1b[1089::99;5u", C(0x2E, 0x03)},
  };
  CheckKeys(cases, std::size(cases));
}

// As the Linux console sends them (its default keymap), and rxvt's own forms.
TEST(TerminalInputDecoderTest, LinuxConsoleAndRxvtKeys) {
  const TerminalCase cases[] = {
      {"console F1", "\x1b[[A", K(0x3B, 0)},
      {"console F5", "\x1b[[E", K(0x3F, 0)},
      {"console F6", "\x1b[17~", K(0x40, 0)},
      {"console Shift+F1 is F11", "\x1b[23~", K(0x85, 0)},
      {"console Shift+F3", "\x1b[25~", S(0x56, 0)},
      {"console Shift+F10", "\x1b[34~", S(0x5D, 0)},
      {"console Home", "\x1b[1~", K(0x47, 0)},
      {"console End", "\x1b[4~", K(0x4F, 0)},
      {"console keypad 5", "\x1b[G", K(0x4C, 0)},
      {"console Alt+a",
       "\x1b"
       "a",
       A(0x1E, 0)},
      {"console Backspace", "\x7f", K(0x0E, 0x08)},
      {"rxvt Home", "\x1b[7~", K(0x47, 0)},
      {"rxvt End", "\x1b[8~", K(0x4F, 0)},
      {"rxvt Shift+Up", "\x1b[a", S(0x48, 0)},
      {"rxvt Ctrl+Left", "\x1bOd", C(0x73, 0)},
      {"rxvt Ctrl+Right", "\x1bOc", C(0x74, 0)},
      {"rxvt Ctrl+End", "\x1b[8^", C(0x75, 0)},
      {"rxvt Ctrl+Home", "\x1b[7^", C(0x77, 0)},
      {"rxvt Shift+Delete", "\x1b[3$", S(0x53, 0)},
      {"rxvt Ctrl+Shift+PageUp", "\x1b[5@", Key(0x84, 0, kLeftShiftHeld | kCtrlHeld, false)},
      {"rxvt Ctrl+F1", "\x1b[11^", C(0x5E, 0)},
      {"rxvt Alt+Up", "\x1b\x1b[A", A(0x98, 0)},
  };
  CheckKeys(cases, std::size(cases));
}

TEST(TerminalInputDecoderTest, TerminalRepliesAreNotedAndAreNoKeys) {
  struct Reply {
    const char* name;
    std::string bytes;
    bool keyboardFlags;
    bool deviceAttributes;
  };
  const Reply replies[] = {
      {"kitty: flags, then the device attributes", "\x1b[?0u\x1b[?62;22c", true, true},
      {"xterm: the device attributes alone", "\x1b[?64;1;2;6;9;15;18;21;22c", false, true},
      {"the Linux console", "\x1b[?6c", false, true},
      {"nothing yet", "", false, false},
  };
  for (const Reply& reply : replies) {
    SCOPED_TRACE(reply.name);
    TerminalInputDecoder decoder;
    EXPECT_TRUE(decoder.Feed(reply.bytes + "x", 0).size() == 1);  // only the x
    EXPECT_EQ(decoder.replies().keyboardFlags, reply.keyboardFlags);
    EXPECT_EQ(decoder.replies().deviceAttributes, reply.deviceAttributes);
  }
}

TEST(TerminalInputDecoderTest, SgrMouseReportsBecomeMouseActions) {
  const Case cases[] = {
      {"left press and release",
       "\x1b[<0;10;5M\x1b[<0;10;5m",
       {M("press", kMouseLeft, 10, 5, kMouseLeft), M("release", kMouseLeft, 10, 5, 0)}},
      {"right and middle buttons",
       "\x1b[<2;1;1M\x1b[<1;80;25M",
       {M("press", kMouseRight, 1, 1, kMouseRight),
        M("press", kMouseMiddle, 80, 25, kMouseRight | kMouseMiddle)}},
      {"drag with the left button",
       "\x1b[<0;3;4M\x1b[<32;4;4M\x1b[<32;5;6M\x1b[<0;5;6m",
       {M("press", kMouseLeft, 3, 4, kMouseLeft), M("drag", 0, 4, 4, kMouseLeft),
        M("drag", 0, 5, 6, kMouseLeft), M("release", kMouseLeft, 5, 6, 0)}},
      {"a second button during a drag, then the first let go",
       "\x1b[<0;2;2M\x1b[<2;2;2M\x1b[<0;2;2m\x1b[<34;3;2M",
       {M("press", kMouseLeft, 2, 2, kMouseLeft),
        M("press", kMouseRight, 2, 2, kMouseLeft | kMouseRight),
        M("release", kMouseLeft, 2, 2, kMouseRight), M("drag", 0, 3, 2, kMouseRight)}},
      {"motion with no button is a move", "\x1b[<35;7;8M", {M("move", 0, 7, 8, 0)}},
      {"a move says no button is held",
       "\x1b[<0;1;1M\x1b[<35;2;1M",
       {M("press", kMouseLeft, 1, 1, kMouseLeft), M("move", 0, 2, 1, 0)}},
      {"modifiers do not change the action",
       "\x1b[<16;4;4M\x1b[<20;4;4m",
       {M("press", kMouseLeft, 4, 4, kMouseLeft), M("release", kMouseLeft, 4, 4, 0)}},
      {"wide terminals", "\x1b[<0;300;120M", {M("press", kMouseLeft, 300, 120, kMouseLeft)}},
      {"the wheel is ignored", "\x1b[<64;5;5M\x1b[<65;5;5Mz", {K(0x2C, 'z')}},
      {"extra buttons are ignored", "\x1b[<128;5;5M", {}},
      {"a release of no button is ignored", "\x1b[<3;5;5m", {}},
      {"column 0 is no cell", "\x1b[<0;0;5M", {}},
      {"a missing field", "\x1b[<0;5M", {}},
      {"an extra field", "\x1b[<0;5;5;5M", {}},
      {"an empty field", "\x1b[<0;;5M", {}},
      {"a huge coordinate", "\x1b[<0;5;99999999999999M", {}},
      {"another final byte", "\x1b[<0;5;5Ha", {K(0x1E, 'a')}},
      {"an X10 report: press, drag, release",
       "\x1b[M *#\x1b[M@+#\x1b[M#+#",
       {M("press", kMouseLeft, 10, 3, kMouseLeft), M("drag", 0, 11, 3, kMouseLeft),
        M("release", kMouseLeft, 11, 3, 0)}},
      {"an X10 release with nothing held", "\x1b[M#!!a", {K(0x1E, 'a')}},
      {"keys around a report",
       "a\x1b[<0;1;2Mb",
       {K(0x1E, 'a'), M("press", kMouseLeft, 1, 2, kMouseLeft), K(0x30, 'b')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeAll(c.bytes), c.expected);
  }
}

TEST(TerminalInputDecoderTest, LoneEscWaitsForItsTimeout) {
  TerminalInputDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b", 0).empty());
  EXPECT_TRUE(decoder.Expire(kLater - 2).empty());
  EXPECT_EQ(Describe(decoder.Expire(kLater)), std::vector<std::string>{K(0x01, 0x1B)});
  EXPECT_FALSE(decoder.pending());
}

TEST(TerminalInputDecoderTest, SequenceSplitAcrossReadsIsJoined) {
  TerminalInputDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b[", 0).empty());
  EXPECT_EQ(Describe(decoder.Feed("A", 1000)), std::vector<std::string>{K(0x48, 0)});
  EXPECT_TRUE(decoder.Feed("\x1b[<0;1", 2000).empty());
  EXPECT_TRUE(decoder.Feed("2;3", 3000).empty());
  EXPECT_EQ(Describe(decoder.Feed("4M", 4000)),
            std::vector<std::string>{M("press", kMouseLeft, 12, 34, kMouseLeft)});
  EXPECT_FALSE(decoder.pending());
}

// An Esc that arrives with the end of an older sequence gets its own full timeout.
TEST(TerminalInputDecoderTest, EscAfterAFinishedSequenceTimesOutFromItsOwnArrival) {
  TerminalInputDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b[", 0).empty());
  EXPECT_EQ(Describe(decoder.Feed("A\x1b", 30 * kMs)), std::vector<std::string>{K(0x48, 0)});
  EXPECT_TRUE(decoder.Expire(30 * kMs + TerminalInputDecoder::kEscTimeoutNs - 1).empty());
  EXPECT_EQ(Describe(decoder.Expire(30 * kMs + TerminalInputDecoder::kEscTimeoutNs)),
            std::vector<std::string>{K(0x01, 0x1B)});
}

// However long a sequence claims to be, the decoder keeps only a short tail of it, and what
// follows it decodes as usual.
TEST(TerminalInputDecoderTest, EndlessSequenceIsNotHeldOnTo) {
  TerminalInputDecoder decoder;
  decoder.Feed("\x1b[", 0);
  for (int i = 0; i < 1000; ++i) {
    decoder.Feed(";1", i);
    ASSERT_LE(decoder.pendingBytes(), TerminalInputDecoder::kMaxSequenceBytes);
  }
  decoder.Expire(kLater + 1000);
  EXPECT_EQ(Describe(decoder.Feed("\x1b[B", kLater * 2)), std::vector<std::string>{K(0x50, 0)});
}

// Bracketed paste: text, never keys pressed. Its printable characters come as the keys that
// type them, marked with the paste's number; Enter, Tab, Esc and the other control characters
// in it are dropped.
TEST(TerminalInputDecoderTest, APasteIsTextAndNoKeysPressed) {
  const Case cases[] = {
      {"characters as the keys that type them, then typed keys again",
       "\x1b[200~aZ 1~\x1b[201~b",
       {P(0x1E, 'a'), P(0x2C, 'Z'), P(0x39, ' '), P(0x02, '1'), P(0x29, '~'), K(0x30, 'b')}},
      {"no Enter, Tab, Esc, Backspace or Ctrl key in it",
       "\x1b[200~a\r\nb\tc\x1b"
       "d\x7f\x08\x03\x1a\x00"
       "e\x1b[201~"s,
       {P(0x1E, 'a'), P(0x30, 'b'), P(0x2E, 'c'), P(0x20, 'd'), P(0x12, 'e')}},
      {"a sequence in it is no key: its Esc goes, the rest is text",
       "\x1b[200~\x1b[Ax\x1b[201~",
       {P(0x1A, '['), P(0x1E, 'A'), P(0x2D, 'x')}},
      {"utf-8: code page 437 kept, C1 controls dropped, the rest as the substitute control",
       "\x1b[200~\xc3\xa9\xe2\x82\xac\xc2\x85\xc2\xa7\xe2\x96\x91\x1b[201~",
       {P(0, 0x82), P(0, 0x1A), P(0, 0x15), P(0, 0xB0)}},
      {"a broken utf-8 character in it is dropped", "\x1b[200~\xc3z\x1b[201~", {P(0x2C, 'z')}},
      {"each paste has its own number",
       "\x1b[200~a\x1b[201~\x1b[200~b\x1b[201~",
       {P(0x1E, 'a', 1), P(0x30, 'b', 2)}},
      {"an empty paste is nothing", "\x1b[200~\x1b[201~q", {K(0x10, 'q')}},
      {"an end marker without a paste is nothing", "\x1b[201~q", {K(0x10, 'q')}},
      {"an Esc just before the paste is the Esc key",
       "\x1b\x1b[200~a\x1b[201~",
       {K(0x01, 0x1B), P(0x1E, 'a')}},
      {"a start marker inside is text",
       "\x1b[200~\x1b[200~a\x1b[201~",
       {P(0x1A, '['), P(0x03, '2'), P(0x0B, '0'), P(0x0B, '0'), P(0x29, '~'), P(0x1E, 'a')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeAll(c.bytes), c.expected);
  }
}

// The terminal hands a paste over in reads of its own size: the markers and the characters
// split anywhere decode as the whole.
TEST(TerminalInputDecoderTest, APasteSplitAcrossReadsIsJoined) {
  const std::string bytes = "x\x1b[200~a\xc3\xa9\r\x1b[201~y";
  const std::vector<std::string> expected = {K(0x2D, 'x'), P(0x1E, 'a'), P(0, 0x82), K(0x15, 'y')};
  const size_t textStart = bytes.find('a');
  for (size_t split = 1; split < bytes.size(); ++split) {
    SCOPED_TRACE("split at " + std::to_string(split));
    TerminalInputDecoder decoder;
    std::vector<InputEvent> events = decoder.Feed(bytes.substr(0, split), 0);
    // Once the paste has begun, however long the rest takes (within the paste's gap), nothing
    // of it times out as keys. (Its start marker, a sequence, times out as any other does.)
    const int64_t restNs = split >= textStart ? kLater * 10 : 1000;
    std::vector<InputEvent> late = decoder.Expire(restNs);
    events.insert(events.end(), late.begin(), late.end());
    late = decoder.Feed(bytes.substr(split), restNs);
    events.insert(events.end(), late.begin(), late.end());
    EXPECT_EQ(Describe(events), expected);
    EXPECT_FALSE(decoder.pending());
  }
  TerminalInputDecoder decoder;
  std::vector<InputEvent> events;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const std::vector<InputEvent> some = decoder.Feed(bytes.substr(i, 1), static_cast<int64_t>(i));
    events.insert(events.end(), some.begin(), some.end());
  }
  EXPECT_EQ(Describe(events), expected) << "byte by byte";
}

// A paste whose end marker never comes must not take what is typed later for ever: after a
// gap without input it is over. Meanwhile it keeps being a paste, and it holds no bytes but
// an unfinished marker or character.
TEST(TerminalInputDecoderTest, APasteWithoutItsEndEndsAfterAGap) {
  constexpr int64_t kGap = TerminalInputDecoder::kPasteGapNs;
  {
    TerminalInputDecoder decoder;
    EXPECT_EQ(Describe(decoder.Feed("\x1b[200~ab", 0)),
              (std::vector<std::string>{P(0x1E, 'a'), P(0x30, 'b')}));
    EXPECT_TRUE(decoder.pasting());
    EXPECT_TRUE(decoder.pending());  // so that Expire is called
    EXPECT_TRUE(decoder.Expire(kGap - 1).empty());
    EXPECT_EQ(Describe(decoder.Feed("c\r", kGap - 1)), std::vector<std::string>{P(0x2E, 'c')});
    EXPECT_TRUE(decoder.Expire(2 * kGap - 2).empty());
    EXPECT_TRUE(decoder.pasting());
    EXPECT_TRUE(decoder.Expire(2 * kGap - 1).empty());
    EXPECT_FALSE(decoder.pasting());
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(Describe(decoder.Feed("d\r", 2 * kGap)),
              (std::vector<std::string>{K(0x20, 'd'), K(0x1C, 0x0D)}));
  }
  {
    // Bytes that come after the gap end it themselves, before they are read; an unfinished
    // end marker of the paste is dropped with it.
    TerminalInputDecoder decoder;
    EXPECT_EQ(Describe(decoder.Feed("\x1b[200~a\x1b[20", 0)),
              std::vector<std::string>{P(0x1E, 'a')});
    EXPECT_EQ(decoder.pendingBytes(), 4u);
    EXPECT_EQ(Describe(decoder.Feed("q", kGap)), std::vector<std::string>{K(0x10, 'q')});
    EXPECT_FALSE(decoder.pending());
  }
}

// A paste far longer than any field gives its first kMaxPasteBytes; the rest, up to its end
// marker, is dropped and never typed.
TEST(TerminalInputDecoderTest, AHugePasteIsCutAndItsRestDropped) {
  const size_t limit = TerminalInputDecoder::kMaxPasteBytes;
  TerminalInputDecoder decoder;
  std::vector<InputEvent> events = decoder.Feed("\x1b[200~" + std::string(limit - 1, 'a'), 0);
  std::vector<InputEvent> more =
      decoder.Feed("\xc3\xa9" + std::string(limit, 'f') + "\x1b[201~x", 1);
  events.insert(events.end(), more.begin(), more.end());
  ASSERT_EQ(events.size(), limit + 1);
  EXPECT_EQ(Describe(events[limit - 2]), P(0x1E, 'a'));
  EXPECT_EQ(Describe(events[limit - 1]), P(0, 0x82));  // it began within the limit
  EXPECT_EQ(Describe(events[limit]), K(0x2D, 'x'));
}

}  // namespace
}  // namespace vocamire
