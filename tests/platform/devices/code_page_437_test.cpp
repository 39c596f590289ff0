#include "platform/devices/code_page_437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vocamire {
namespace {

std::string Utf8Of(uint8_t byte) {
  std::string text;
  AppendCp437AsUtf8(text, byte);
  return text;
}

TEST(CodePage437Test, ControlBytesShowTheCharacterGeneratorsGlyphs) {
  // Typed as the glyphs the PC draws, independently of the table's numbers.
  const std::string glyphs = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  std::string fromTable;
  for (int byte = 0; byte < 0x20; ++byte) fromTable += Utf8Of(static_cast<uint8_t>(byte));
  EXPECT_EQ(fromTable, glyphs);
  EXPECT_EQ(Utf8Of(0x7F), "⌂");
  for (int byte = 0x20; byte < 0x7F; ++byte) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(byte)), static_cast<char32_t>(byte));
  }
}

TEST(CodePage437Test, UpperHalfAgreesWithTheSystemsConverter) {
  iconv_t converter = iconv_open("UTF-8", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 converter";
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    char in = static_cast<char>(byte);
    char out[8] = {};
    char* inAt = &in;
    char* outAt = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    ASSERT_NE(iconv(converter, &inAt, &inLeft, &outAt, &outLeft), static_cast<size_t>(-1));
    EXPECT_EQ(Utf8Of(static_cast<uint8_t>(byte)), std::string(out, outAt));
  }
  iconv_close(converter);
  EXPECT_EQ(Cp437ToUnicode(0xB0), U'\u2591');
  EXPECT_EQ(Cp437ToUnicode(0xFF), U'\u00A0');
}

TEST(CodePage437Test, EveryByteButTheBlankHasAGlyphOfItsOwn) {
  std::set<char32_t> seen;
  for (int byte = 1; byte <= 0xFF; ++byte) {
    EXPECT_TRUE(seen.insert(Cp437ToUnicode(static_cast<uint8_t>(byte))).second) << byte;
  }
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
}

TEST(CodePage437Test, Utf8OfEveryLength) {
  for (const auto& [code, utf8] :
       std::vector<std::pair<char32_t, std::string>>{{U'A', "A"},
                                                     {U'\u00A0', "\xC2\xA0"},
                                                     {U'\u2591', "\xE2\x96\x91"},
                                                     {U'\U0001F680', "\xF0\x9F\x9A\x80"},
                                                     {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"}}) {
    std::string out = "x";
    AppendUtf8(out, code);
    EXPECT_EQ(out, "x" + utf8) << static_cast<uint32_t>(code);
  }
}

TEST(CodePage437Test, TheUpperHalfTurnsRoundAndNothingElseReachesIt) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    EXPECT_EQ(Cp437UpperByteOf(Cp437ToUnicode(static_cast<uint8_t>(byte))), byte) << byte;
  }
  // ASCII, the glyphs of the control bytes and what the code page lacks have no upper byte.
  for (const char32_t code :
       {U'A', U'\0', U'\u263A', U'\u2302', U'\u20AC', U'\u4E2D', U'\U0001F680', U'\u00C0'}) {
    EXPECT_EQ(Cp437UpperByteOf(code), 0) << static_cast<uint32_t>(code);
  }
}

TEST(CodePage437Test, DecodesOnlyValidUtf8) {
  struct Case {
    std::string text;
    size_t length;  // at the first byte; 0: not a character
    char32_t code;
  };
  const Case cases[] = {
      {"A", 1, U'A'},
      {"\xC3\xA9", 2, U'\u00E9'},
      {"\xE2\x82\xAC", 3, U'\u20AC'},
      {"\xF0\x9F\x9A\x80", 4, U'\U0001F680'},
      {"\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
      {"\x82", 0, 0},  // a raw code page 437 byte: a continuation byte alone
      {"\xC3", 0, 0},  // cut short
      {"\xE2\x82", 0, 0},
      {"\xC3(", 0, 0},     // not followed by a continuation byte
      {"\xC0\x80", 0, 0},  // overlong
      {"\xE0\x80\xA9", 0, 0},
      {"\xF0\x80\x80\xA9", 0, 0},
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // above U+10FFFF
      {"\xFF", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char32_t code = U'?';
    EXPECT_EQ(DecodeUtf8At("x" + c.text, 1, code), c.length);
    if (c.length != 0) {
      EXPECT_EQ(code, c.code);
    }
  }
}

}  // namespace
}  // namespace vocamire
