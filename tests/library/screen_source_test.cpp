#include "library/screen_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/codec.h"
#include "library/library_status.h"
#include "screen_test_helpers.h"

namespace vocamire {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ImageOf;
using testing::Stored;

constexpr ColourTable kTable = {0x17, 0x1A, 0x1B, 0x1E, 0x1F, 0x03, 0x07, 0x0B, 0x0E, 0x0F,
                                0x70, 0x71, 0x74, 0x76, 0x7B, 0x7E, 0x60, 0x61, 0x6E, 0x6F};

// A source as the writer lays it out: every kind of cell a grid can hold.
constexpr std::string_view kSource =
    "screen \"A|\"␀é\"\n"
    "position 2 3\n"
    "size 4 2\n"
    "table 17 1A 1B 1E 1F 03 07 0B 0E 0F 70 71 74 76 7B 7E 60 61 6E 6F\n"
    "characters\n"
    "|╔═␀ |\n"
    "||░ÿ\u00A0|\n"
    "colours\n"
    "|1234|\n"
    "|9ABK|\n";

TEST(ScreenSourceTest, ReadsTheGlyphsNumbersAndNameAsTheyAreWritten) {
  ScreenSource source;
  SourceError error;
  ASSERT_TRUE(ReadScreenSource(kSource, source, error))
      << error.line << ":" << error.column << ": " << error.message;
  EXPECT_EQ(source.name, std::string("A|\"\0\x82", 5));
  EXPECT_EQ(source.image.row, 2);
  EXPECT_EQ(source.image.column, 3);
  EXPECT_EQ(source.image.width, 4);
  EXPECT_EQ(source.image.height, 2);
  EXPECT_EQ(source.image.colourTable, kTable);
  EXPECT_EQ(source.image.characters, (Bytes{0xC9, 0xCD, 0x00, 0x20, '|', 0xB0, 0x98, 0xFF}));
  EXPECT_EQ(source.image.attributes, (Bytes{1, 2, 3, 4, 9, 10, 11, 20}));
  EXPECT_TRUE(source.storedPayload.empty());
  EXPECT_EQ(WriteScreenSource(source), kSource);
}

// What a person's editor may do to a source reads the same.
TEST(ScreenSourceTest, CommentsBlankLinesLineEndsAndCaseReadTheSame) {
  ScreenSource expected;
  SourceError error;
  ASSERT_TRUE(ReadScreenSource(kSource, expected, error));
  const std::string edited =
      "\xEF\xBB\xBF# a comment\r\n"
      "\r\n"
      "  size 4 2\r\n"
      "table 17 1a 1b 1e 1f 03 07 0b 0e 0f 70 71 74 76 7b 7e 60 61 6e 6f\r\n"
      "\t# indented comment\n"
      "position   2\t3\n"
      "screen  \"A|\"␀é\"  \n"
      "characters\n"
      "|╔═␀ |  \n"
      "||░ÿ\u00A0|\n"
      "\n"
      "# the colours\n"
      "colours\n"
      "|1234|\n"
      "|9abk|\t\n"
      "\n";
  ScreenSource source;
  ASSERT_TRUE(ReadScreenSource(edited, source, error))
      << error.line << ":" << error.column << ": " << error.message;
  EXPECT_EQ(source, expected);
}

// Every byte as a character, every attribute byte, every name byte: written, then read back.
TEST(ScreenSourceTest, WriteThenReadLosesNothing) {
  ScreenImage everyByte = ImageOf(1, 1, std::vector<std::string>(4, std::string(64, ' ')), 0);
  for (size_t i = 0; i < everyByte.cells(); ++i) {
    everyByte.characters[i] = static_cast<uint8_t>(i);
    everyByte.attributes[i] = static_cast<uint8_t>(255 - i);
  }
  ScreenImage numbers = everyByte;
  numbers.colourTable = kTable;
  for (size_t i = 0; i < numbers.cells(); ++i)
    numbers.attributes[i] = static_cast<uint8_t>(i % 20 + 1);
  ScreenImage outOfRange = numbers;  // a table, but a number no table has: written as bytes
  outOfRange.attributes[7] = 0;
  outOfRange.attributes[8] = 21;
  std::string allNameBytes;
  for (int b = 0; b < 40; ++b) allNameBytes += static_cast<char>(b * 6 + 5);
  struct Case {
    std::string what;
    ScreenSource source;
    std::string_view grid;
  };
  const Case cases[] = {
      {"every character and attribute", {"ALL", everyByte, {}}, "attributes\n"},
      {"colour numbers", {"NUMBERS", numbers, {}}, "colours\n"},
      {"numbers out of range", {"ODD", outOfRange, {}}, "attributes\n"},
      {"name bytes", {allNameBytes, ImageOf(80, 80, {"x"}, 0x1F), {}}, "attributes\n"},
      {"no cells", {"EMPTY", ImageOf(0, 0, {}, 0), {}}, "attributes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = WriteScreenSource(c.source);
    EXPECT_NE(text.find(c.grid), std::string::npos);
    ScreenSource read;
    SourceError error;
    ASSERT_TRUE(ReadScreenSource(text, read, error))
        << error.line << ":" << error.column << ": " << error.message << "\n"
        << text;
    EXPECT_EQ(read, c.source);
    EXPECT_EQ(WriteScreenSource(read), text);
  }
}

// A library made by other means: its payload is kept, so that it goes back byte for byte.
TEST(ScreenSourceTest, APayloadTheCompressorWouldWriteOtherwiseIsKept) {
  const ScreenImage image = ImageOf(3, 4, {"\xC9\xCD\xCD\xCD\xCD\xBB"}, 5, kTable);
  const Bytes own = Stored(image);
  // Both blocks stored, or a marker other than the smallest free byte, or runs of 2 as items.
  auto head = [&](uint8_t flag) {
    Bytes bytes = {3, 4, 6, 1, flag};
    bytes.insert(bytes.end(), kTable.begin(), kTable.end());
    return bytes;
  };
  auto cat = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Bytes storedBlocks = {0, 6, 0, 0xC9, 0xCD, 0xCD, 0xCD, 0xCD, 0xBB,
                              0, 6, 0, 5,    5,    5,    5,    5,    5};
  const Bytes otherMarker = {2, 7, 0, 0x07, 0x00, 0xC9, 0x07, 4, 0xCD, 0xBB, 1, 2, 0, 0x85, 6};
  const Bytes shortRuns = {2, 10, 0, 0, 0, 0xC9, 0, 2, 0xCD, 0, 2, 0xCD, 0xBB, 1, 2, 0, 0x85, 6};
  struct Case {
    std::string what;
    Bytes payload;
    bool kept;
  };
  const Case cases[] = {
      {"the compressor's own", own, false},
      {"stored blocks", cat(head(1), storedBlocks), true},
      {"another marker", cat(head(1), otherMarker), true},
      {"runs the compressor leaves as literals", cat(head(1), shortRuns), true},
      {"table flag FFh", cat(head(0xFF), Bytes(own.begin() + 25, own.end())), true},
      {"bytes after the blocks", cat(own, {0xEE, 0xEE}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenSource source;
    ASSERT_EQ(ScreenSourceFromPayload("BOX", c.payload, source), kStatusOk);
    EXPECT_EQ(source.image, image);
    EXPECT_EQ(!source.storedPayload.empty(), c.kept);
    EXPECT_EQ(ScreenSourcePayload(source), c.payload);
    const std::string text = WriteScreenSource(source);
    EXPECT_EQ(text.find("payload") != std::string::npos, c.kept);
    ScreenSource read;
    SourceError error;
    ASSERT_TRUE(ReadScreenSource(text, read, error)) << error.message << "\n" << text;
    EXPECT_EQ(ScreenSourcePayload(read), c.payload);
  }
  ScreenSource untouched;
  untouched.name = "KEPT";
  EXPECT_EQ(ScreenSourceFromPayload("BOX", Bytes{1, 1, 2, 1, 0, 0, 1, 0, 'x'}, untouched),
            library_status::kDataError);
  EXPECT_EQ(untouched.name, "KEPT");
}

// " 00" count times: table entries.
std::string Zeros(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += " 00";
  return text;
}

TEST(ScreenSourceTest, ErrorsNameTheirLineAndColumn) {
  // A header and grids to break one piece at a time.
  const std::string header = "screen \"T\"\nposition 1 1\nsize 3 2\n";
  const std::string grids = "characters\n|abc|\n|def|\nattributes\n|1F1F1F|\n|070707|\n";
  struct Case {
    std::string what;
    std::string text;
    size_t line, column;
    std::string message;  // a part of it
  };
  const Case cases[] = {
      {"no screen line", "position 1 1\nsize 3 2\n" + grids, 3, 1, "'screen \"NAME\"'"},
      {"no size line", "screen \"T\"\nposition 1 1\n" + grids, 3, 1, "'size WIDTH HEIGHT'"},
      {"unknown line", header + "colour 1\n" + grids, 4, 1, "expected screen, position"},
      {"indented unknown line", header + "   tabel 1\n" + grids, 4, 4, "expected screen"},
      {"a second size", header + "size 3 2\n" + grids, 4, 1, "a second 'size'"},
      {"a number too big", "screen \"T\"\nposition 1 300\nsize 3 2\n" + grids, 2, 12, "0 to 255"},
      {"one number", "screen \"T\"\nposition 1\nsize 3 2\n" + grids, 2, 11, "two numbers"},
      {"too many cells", "screen \"T\"\nposition 1 1\nsize 80 31\n" + grids, 3, 1, "at most 2452"},
      {"an unquoted name", "screen T\nposition 1 1\nsize 3 2\n" + grids, 1, 8, "double quotes"},
      {"an empty name", "screen \"\"\nposition 1 1\nsize 3 2\n" + grids, 1, 8, "1 to 40"},
      {"a name of 41", "screen \"" + std::string(41, 'N') + "\"\nposition 1 1\nsize 3 2\n" + grids,
       1, 8, "not 41"},
      {"a name no code page has", "screen \"A€\"\nposition 1 1\nsize 3 2\n" + grids, 1, 10,
       "U+20AC"},
      {"a short table", header + "table 17 1A\n" + grids, 4, 12, "20 attributes"},
      {"a table entry not hex", header + "table 17 1G" + Zeros(18) + "\n" + grids, 4, 10,
       "two hex digits"},
      {"words after characters", header + "characters please\n|abc|\n", 4, 12, "nothing follows"},
      {"the file ends in the header", header, 3, 9, "before the 'characters' line"},
      {"a row without its bars", header + "characters\nabc\n|def|\n", 5, 1, "starts with |"},
      {"a short row", header + "characters\n|ab|\n|def|\n", 5, 4, "has 2 cells"},
      {"a long row", header + "characters\n|abcd|\n|def|\n", 5, 6, "has 4 cells"},
      {"no closing bar", header + "characters\n|abc\n|def|\n", 5, 5, "closing |"},
      {"a glyph no code page has", header + "characters\n|a€c|\n|def|\n", 5, 3, "U+20AC"},
      {"a control character", header + "characters\n|a\tc|\n|def|\n", 5, 3, "U+0009"},
      {"not UTF-8", header + "characters\n|ab\xFF|\n|def|\n", 5, 4, "not UTF-8"},
      {"the file ends in a grid", header + "characters\n|abc|\n", 5, 6, "after 1 of the 2"},
      {"no attribute section", header + "characters\n|abc|\n|def|\n", 6, 6,
       "before the 'colours' or 'attributes'"},
      {"another section", header + "characters\n|abc|\n|def|\nshades\n", 7, 1,
       "'colours' or 'attributes'"},
      {"colours without a table", header + "characters\n|abc|\n|def|\ncolours\n|111|\n|111|\n", 7,
       1, "need a 'table' line"},
      {"a colour number past K",
       header + "table" + Zeros(20) + "\ncharacters\n|abc|\n|def|\ncolours\n|11L|\n|111|\n", 9, 4,
       "not a colour number"},
      {"an attribute not hex", header + "characters\n|abc|\n|def|\nattributes\n|1F1G1F|\n", 8, 5,
       "two hex digits"},
      {"hex digits for 2 cells", header + "characters\n|abc|\n|def|\nattributes\n|1F1F|\n", 8, 6,
       "4 hex digits"},
      {"something after the grids", header + grids + "more\n", 10, 1, "'payload'"},
      {"a payload that is no image", header + grids + "payload\n00 01\n", 10, 1,
       "not a whole screen image"},
      {"a payload of another screen",
       header + grids +
           "payload\n01 01 03 02 00 00 06 00 61 62 63 64 65 67 00 06 00 1F 1F 1F 07 07 07\n",
       10, 1, "another screen"},
      {"a payload not hex", header + grids + "payload\n01 0X\n", 11, 5, "hex pairs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenSource source;
    source.name = "UNTOUCHED";
    SourceError error;
    ASSERT_FALSE(ReadScreenSource(c.text, source, error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    EXPECT_EQ(source.name, "UNTOUCHED");
  }
  ScreenSource good;
  SourceError error;
  EXPECT_TRUE(ReadScreenSource(header + grids, good, error)) << error.message;
  EXPECT_TRUE(ReadScreenSource(
      header + grids +
          "payload\n01 01 03 02 00 00 06 00 61 62 63 64 65 66 00 06 00 1F 1F 1F 07 07 07\n",
      good, error))
      << error.message;
  EXPECT_EQ(good.storedPayload.size(), 23u);
}

}  // namespace
}  // namespace vocamire
