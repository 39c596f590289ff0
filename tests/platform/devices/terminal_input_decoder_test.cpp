#include "platform/devices/terminal_input_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vocamire {
namespace {

constexpr int64_t kLater = TerminalInputDecoder::kEscTimeoutNs + 1;
constexpr int64_t kMs = 1'000'000;

// Events as short text, so that a table reads as what a user did and a failure shows it.
std::string K(uint8_t scanCode, uint8_t charCode) {
  char text[16];
  std::snprintf(text, sizeof text, "key %02X/%02X", scanCode, charCode);
  return text;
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
      return K(event.key.scanCode, event.key.charCode);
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
      {"letters in either case", "aA", {K(0x1E, 'a'), K(0x1E, 'A')}},
      {"digits and shifted digits",
       "1!0)",
       {K(0x02, '1'), K(0x02, '!'), K(0x0B, '0'), K(0x0B, ')')}},
      {"enter from CR and LF", "\r\n", {K(0x1C, 0x0D), K(0x1C, 0x0D)}},
      {"backspace from DEL", "\x7f", {K(0x0E, 0x08)}},
      {"tab and space", "\t ", {K(0x0F, 0x09), K(0x39, ' ')}},
      {"ctrl+c", "\x03", {K(0x2E, 0x03)}},
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {K(0x48, 0), K(0x50, 0), K(0x4D, 0), K(0x4B, 0)}},
      {"application-mode arrows", "\x1bOA", {K(0x48, 0)}},
      {"home end from tilde codes", "\x1b[1~\x1b[4~", {K(0x47, 0), K(0x4F, 0)}},
      {"insert delete pages",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {K(0x52, 0), K(0x53, 0), K(0x49, 0), K(0x51, 0)}},
      {"function keys",
       "\x1bOP\x1b[15~\x1b[21~\x1b[24~",
       {K(0x3B, 0), K(0x3F, 0), K(0x44, 0), K(0x58, 0)}},
      {"modified arrow", "\x1b[1;5C", {K(0x4D, 0)}},
      {"modified delete", "\x1b[3;5~", {K(0x53, 0)}},
      {"alt+x", "\x1bx", {K(0x2D, 0)}},
      {"esc esc", "\x1b\x1b", {K(0x01, 0x1B), K(0x01, 0x1B)}},
      {"utf-8 is dropped", "\xc3\xa9z", {K(0x2C, 'z')}},
      {"unknown sequence stands for nothing", "\x1b[99~\x1b[Zq", {K(0x10, 'q')}},
      // A byte no sequence holds breaks it off, and is read afresh.
      {"sequence broken by a new one", "\x1b[1\x1b[A", {K(0x48, 0)}},
      {"sequence broken by a control byte", "\x1b[2\r", {K(0x1C, 0x0D)}},
      {"esc O then no final byte is alt+O", "\x1bO\r", {K(0x18, 0), K(0x1C, 0x0D)}},
      {"esc O alone, timed out, is alt+O", "\x1bO", {K(0x18, 0)}},
      {"a huge number is no key", "\x1b[99999999999999999999~a", {K(0x1E, 'a')}},
      {"an unfinished sequence, timed out, is nothing", "\x1b[1;5", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeAll(c.bytes), c.expected);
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

}  // namespace
}  // namespace vocamire
