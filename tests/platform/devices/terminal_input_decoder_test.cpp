#include "platform/devices/terminal_input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vocamire {
namespace {

constexpr int64_t kLater = TerminalInputDecoder::kEscTimeoutNs + 1;

struct Key {
  uint8_t scanCode;
  uint8_t charCode;
  bool operator==(const Key&) const = default;
};

std::vector<Key> Keys(const std::vector<KeyEvent>& events) {
  std::vector<Key> keys;
  for (const KeyEvent& event : events) keys.push_back({event.scanCode, event.charCode});
  return keys;
}

TEST(TerminalInputDecoderTest, BytesBecomePcKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Key> expected;
  };
  const Case cases[] = {
      {"letters in either case", "aA", {{0x1E, 'a'}, {0x1E, 'A'}}},
      {"digits and shifted digits", "1!0)", {{0x02, '1'}, {0x02, '!'}, {0x0B, '0'}, {0x0B, ')'}}},
      {"enter from CR and LF", "\r\n", {{0x1C, 0x0D}, {0x1C, 0x0D}}},
      {"backspace from DEL", "\x7f", {{0x0E, 0x08}}},
      {"tab and space", "\t ", {{0x0F, 0x09}, {0x39, ' '}}},
      {"ctrl+c", "\x03", {{0x2E, 0x03}}},
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {{0x48, 0}, {0x50, 0}, {0x4D, 0}, {0x4B, 0}}},
      {"application-mode arrows", "\x1bOA", {{0x48, 0}}},
      {"home end from tilde codes", "\x1b[1~\x1b[4~", {{0x47, 0}, {0x4F, 0}}},
      {"insert delete pages",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {{0x52, 0}, {0x53, 0}, {0x49, 0}, {0x51, 0}}},
      {"function keys",
       "\x1bOP\x1b[15~\x1b[21~\x1b[24~",
       {{0x3B, 0}, {0x3F, 0}, {0x44, 0}, {0x58, 0}}},
      {"modified arrow", "\x1b[1;5C", {{0x4D, 0}}},
      {"alt+x", "\x1bx", {{0x2D, 0}}},
      {"mouse report is no key", "\x1b[<0;10;5M", {}},
      {"utf-8 is dropped", "\xc3\xa9z", {{0x2C, 'z'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalInputDecoder decoder;
    std::vector<KeyEvent> events = decoder.Feed(c.bytes, 0);
    std::vector<KeyEvent> late = decoder.Expire(kLater);
    events.insert(events.end(), late.begin(), late.end());
    EXPECT_EQ(Keys(events), c.expected);
  }
}

TEST(TerminalInputDecoderTest, LoneEscWaitsForItsTimeout) {
  TerminalInputDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b", 0).empty());
  EXPECT_TRUE(decoder.Expire(kLater - 2).empty());
  EXPECT_EQ(Keys(decoder.Expire(kLater)), (std::vector<Key>{{0x01, 0x1B}}));
  EXPECT_FALSE(decoder.pending());
}

TEST(TerminalInputDecoderTest, SequenceSplitAcrossReadsIsJoined) {
  TerminalInputDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b[", 0).empty());
  EXPECT_EQ(Keys(decoder.Feed("A", 1000)), (std::vector<Key>{{0x48, 0}}));
}

}  // namespace
}  // namespace vocamire
