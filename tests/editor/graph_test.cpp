// The graph's data: the activity sum, the height divisor and the columns of a window.
#include "editor/graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vocamire {
namespace {

using Bytes = std::vector<uint8_t>;

// An image of 16-bit words, low byte first, in a 65534-byte buffer.
Bytes ImageOfWords(const std::vector<uint16_t>& words) {
  Bytes image(65534, 0);
  for (size_t i = 0; i < words.size(); ++i) {
    image[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
    image[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
  }
  return image;
}

// count words repeating the pattern.
std::vector<uint16_t> Repeated(std::vector<uint16_t> pattern, size_t count) {
  std::vector<uint16_t> words;
  for (size_t i = 0; i < count; ++i) words.push_back(pattern[i % pattern.size()]);
  return words;
}

TEST(GraphTest, TheActivitySumAddsTheDistancesOfSignedWords) {
  struct Case {
    const char* name;
    Bytes bytes;
    uint32_t n;
    uint32_t sum;
  };
  const std::vector<Case> cases = {
      {"one word adds nothing", {0x34, 0x12}, 1, 0},
      {"0000 FFFF: 0 and -1", {0x00, 0x00, 0xFF, 0xFF}, 2, 1},
      {"0000 8000", {0x00, 0x00, 0x00, 0x80}, 2, 32768},
      {"7FFF 8000: the whole range", {0xFF, 0x7F, 0x00, 0x80}, 2, 65535},
      {"8000 7FFF", {0x00, 0x80, 0xFF, 0x7F}, 2, 65535},
      {"low byte first", {0x00, 0x01, 0x01, 0x00}, 2, 255},
      {"up and down", {0x01, 0x00, 0x03, 0x00, 0x02, 0x00}, 3, 3},
      {"a constant pattern", {0xAB, 0xCD, 0xAB, 0xCD, 0xAB, 0xCD}, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ActivitySum(c.bytes, 0, c.n), c.sum);
  }
  // From an offset, and 32 bits wide: 256 words alternating over the whole range.
  const Bytes wide = ImageOfWords(Repeated({0x7FFF, 0x8000}, 300));
  EXPECT_EQ(ActivitySum(wide, 10, 256), 255u * 65535u);
  // Words past the buffer are not read.
  EXPECT_EQ(ActivitySum(wide, 32766, 256), 0u);
}

TEST(GraphTest, TheHeightDivisorsOfTextAndGraphicsModes) {
  const std::vector<uint32_t> text = {8192, 16384, 32768, 65535, 131070, 262140, 524280, 1048560};
  for (int z = 1; z <= 8; ++z) {
    SCOPED_TRACE("text zoom " + std::to_string(z));
    EXPECT_EQ(kTextGeometry.WordsPerColumn(z), 1 << z);
    EXPECT_EQ(HeightDivisor(kTextGeometry.WordsPerColumn(z), kTextGeometry.heightBase),
              text[static_cast<size_t>(z - 1)]);
  }
  const std::vector<uint32_t> hercules = {1170, 2341, 3511, 4681, 5851, 7022, 8192, 9362};
  const GraphGeometry herculesGeometry = PixelGraphGeometry(9, 14);
  EXPECT_EQ(herculesGeometry.ncols, 702);
  EXPECT_EQ(herculesGeometry.heightBase, 112);
  for (int z = 1; z <= 8; ++z) {
    SCOPED_TRACE("Hercules zoom " + std::to_string(z));
    EXPECT_EQ(herculesGeometry.WordsPerColumn(z), 2 * z);
    EXPECT_EQ(HeightDivisor(herculesGeometry.WordsPerColumn(z), herculesGeometry.heightBase),
              hercules[static_cast<size_t>(z - 1)]);
  }
}

TEST(GraphTest, BarHeightsFromTheSamples) {
  struct Case {
    const char* name;
    std::vector<uint16_t> pattern;
    int wpc;
    int16_t height;
  };
  const std::vector<Case> cases = {
      {"all zero", {0x0000}, 4, 0},
      {"all FF", {0xFFFF}, 4, 0},
      {"any constant pattern", {0x5AA5}, 64, 0},
      {"0000 FFFF", {0x0000, 0xFFFF}, 256, 0},
      {"0000 8000 at wpc 2", {0x0000, 0x8000}, 2, 4},    // 32768 / 8192
      {"0000 8000 at wpc 4", {0x0000, 0x8000}, 4, 6},    // 98304 / 16384
      {"0000 8000 at wpc 16", {0x0000, 0x8000}, 16, 8},  // 7.5001: 8
      {"7FFF 8000: at most 8", {0x7FFF, 0x8000}, 8, 8},
      // At wpc 4 (D = 16384) a bar needs more than 8192: exactly 8192 rounds to 0.
      {"8192 at wpc 4", {0, 8192, 8192, 8192}, 4, 0},
      {"8193 at wpc 4", {0, 8193, 8193, 8193}, 4, 1},
      {"24576 at wpc 4: 1.5 to 2", {0, 24576, 24576, 24576}, 4, 2},
      {"40960 at wpc 4: 2.5 to 2", {0, 40960, 40960, 40960}, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes image = ImageOfWords(Repeated(c.pattern, static_cast<size_t>(c.wpc)));
    std::vector<GraphColumn> columns(78);
    uint16_t glitches = 0;
    ComputeGraph(image, static_cast<uint16_t>(c.wpc), 0, kTextGeometry, c.wpc, false, columns,
                 glitches);
    EXPECT_EQ(columns[0].height, c.height);
  }
}

TEST(GraphTest, TheWindowsColumnsPlayTheColumnToTheirLeft) {
  // 1000 words (a last column cut short at 8 words per column: 125 columns, 78 shown).
  Bytes image = ImageOfWords(Repeated({0x0000, 0x8000}, 1000));
  std::vector<GraphColumn> columns(78, GraphColumn{5, 5, 5});
  uint16_t glitches = 0;
  int32_t last = ComputeGraph(image, 1000, 0, kTextGeometry, 8, false, columns, glitches);
  EXPECT_EQ(last, 623);
  EXPECT_EQ(columns[0].playParagraph, 0);  // the leftmost column never plays
  EXPECT_EQ(columns[1].playParagraph, 0);
  EXPECT_EQ(columns[2].playParagraph, 1);  // RoundEven(2 x (16 - 8) / 16)
  EXPECT_EQ(columns[77].playParagraph, 76);
  EXPECT_EQ(columns[77].columnWords, 8);
  EXPECT_EQ(columns[77].height, 7);

  // The last page: 1000 - 960 = 40 words, five columns; the others stay cleared.
  last = ComputeGraph(image, 1000, 960, kTextGeometry, 8, false, columns, glitches);
  EXPECT_EQ(last, 999);
  EXPECT_EQ(columns[4].height, 7);
  EXPECT_EQ(columns[4].columnWords, 8);
  EXPECT_EQ(columns[5].height, 0);
  EXPECT_EQ(columns[5].playParagraph, 0);
  EXPECT_EQ(columns[5].columnWords, 0);

  // A column cut short by the end sums only its own words, and is still played for wpc.
  last = ComputeGraph(image, 1000, 996, kTextGeometry, 8, false, columns, glitches);
  EXPECT_EQ(last, 999);
  EXPECT_EQ(columns[0].height, 3);  // 3 x 32768 / 32768
  EXPECT_EQ(columns[0].columnWords, 8);

  // With first 4 or less the second column's paragraph is 0 as well; with 5 it is not.
  for (const auto& [first, paragraph] : {std::pair{4, 0}, std::pair{5, 1}}) {
    SCOPED_TRACE("first " + std::to_string(first));
    ComputeGraph(image, 1000, first, kTextGeometry, 2, false, columns, glitches);
    EXPECT_EQ(columns[1].playParagraph, paragraph);
  }
  EXPECT_EQ(glitches, 0);
}

TEST(GraphTest, GlitchRemovalClearsQuietColumnsAndCountsThoseWithActivity) {
  // Columns of 4 words (D = 16384): a loud one, a glitch (sum 100), a constant FF one, silence
  // and a second glitch cut short by the end.
  std::vector<uint16_t> words = {0,      0x8000, 0,      0x8000,  // loud
                                 0,      100,    100,    100,     // a glitch
                                 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,  // constant: cleared, not counted
                                 0,      0,      0,      0,       // silence
                                 7,      9};                      // a glitch of two words
  Bytes image = ImageOfWords(words);
  image[2 * words.size()] = 0x77;  // past the end: left alone
  std::vector<GraphColumn> columns(78);
  uint16_t glitches = 1;  // counts add up
  ComputeGraph(image, static_cast<uint16_t>(words.size()), 0, kTextGeometry, 4, true, columns,
               glitches);
  EXPECT_EQ(glitches, 3);
  std::vector<uint16_t> expected(words.size(), 0);
  std::copy_n(words.begin(), 4, expected.begin());
  const Bytes want = [&] {
    Bytes b = ImageOfWords(expected);
    b[2 * words.size()] = 0x77;
    return b;
  }();
  EXPECT_EQ(image, want);
  EXPECT_EQ(columns[0].height, 6);
}

}  // namespace
}  // namespace vocamire
