// The graph on the text screen: columns and highlights, the scroll bar and its thumb, the
// numbers and their pictures, and the sound the graph plays while it is drawn.
#include "editor/graph_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/playback.h"
#include "ui/ui_fixture.h"

namespace vocamire {
namespace {

using testing::kMs;
using Bytes = std::vector<uint8_t>;

// The bytes a run of levels played, eight samples a byte, most significant first.
Bytes PlayedBytes(const std::vector<uint8_t>& levels) {
  Bytes bytes;
  for (size_t i = 0; i + 8 <= levels.size(); i += 8) {
    uint8_t byte = 0;
    for (size_t bit = 0; bit < 8; ++bit) byte = static_cast<uint8_t>(byte << 1 | levels[i + bit]);
    bytes.push_back(byte);
  }
  return bytes;
}

Bytes Repeat(uint8_t value, size_t count) { return Bytes(count, value); }
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(GraphViewTest, TextColumnsAreBarsAroundTheCentreRow) {
  testing::UiFixture f;
  TextGraphSurface surface(f.screen, 0x31, 0x13);
  f.screen.PrintAt(std::string(80 * 17, 'x'), 0, 1, 1, 0x07);
  const int heights[] = {0, 1, 2, 3, 8, 12};
  for (int k = 0; k < 6; ++k) surface.DrawColumn(k, heights[k], false);
  EXPECT_EQ(f.machine.ScreenText(1, 1, 17, 8),
            "xxxxxxxx\n"
            "x    ▌▌x\n"
            "x    ▌▌x\n"
            "x    ▌▌x\n"
            "x    ▌▌x\n"
            "x    ▌▌x\n"
            "x   ▌▌▌x\n"
            "x  ▌▌▌▌x\n"
            "x─▌▌▌▌▌x\n"
            "x  ▌▌▌▌x\n"
            "x   ▌▌▌x\n"
            "x    ▌▌x\n"
            "x    ▌▌x\n"
            "x    ▌▌x\n"
            "x    ▌▌x\n"
            "x    ▌▌x\n"
            "xxxxxxxx\n");
  EXPECT_EQ(f.machine.AttributeText(2, 2, 2, 7), "31 31 31 31 31 31\n");

  // Highlighting changes the attributes of rows 2 to 16 only; the characters stay.
  const std::string before = f.machine.ScreenText();
  surface.DrawColumn(2, 2, true);
  surface.DrawColumn(4, 8, true);
  EXPECT_EQ(f.machine.ScreenText(), before);
  EXPECT_EQ(f.machine.AttributeText(1, 3, 2, 6), "07 07 07 07\n31 13 31 13\n");
  EXPECT_EQ(f.machine.AttributeText(16, 3, 17, 6), "31 13 31 13\n07 07 07 07\n");
  surface.ClearHighlights({});
  EXPECT_EQ(f.machine.AttributeText(2, 2, 2, 79), f.machine.AttributeText(16, 2, 16, 79));
  EXPECT_EQ(f.machine.AttributeText(9, 4, 9, 4), "31\n");
  EXPECT_EQ(f.machine.AttributeText(9, 1, 9, 1), "07\n");
}

TEST(GraphViewTest, TheScrollBarAndItsThumb) {
  testing::UiFixture f;
  DrawScrollBar(f.screen, 0x71, true);
  DrawThumb(f.screen, 0x71, 500, 1000);
  EXPECT_EQ(
      f.machine.RowText(18), "←" + [] {
        std::string shades;
        for (int i = 2; i <= 79; ++i) shades += i == 41 ? "▒" : "▓";
        return shades;
      }() + "→");
  const std::string attributes = f.machine.AttributeText(18, 1, 18, 80);
  EXPECT_EQ(attributes.substr(0, 6), "70 71 ");
  EXPECT_EQ(attributes.substr(attributes.size() - 6), "71 70\n");
  DrawScrollBar(f.screen, 0x71, false);  // in a graphics mode the arrows keep editorAttr
  EXPECT_EQ(f.machine.AttributeText(18, 1, 18, 1), "71\n");

  struct Case {
    int32_t first;
    uint16_t words;
    int thumb;
  };
  const Case cases[] = {{0, 0, 2},     {0, 1000, 2},    {500, 1000, 41},
                        {12, 1000, 3}, {999, 1000, 79}, {5000, 1000, 79}};
  for (const Case& c : cases) {
    SCOPED_TRACE("first " + std::to_string(c.first) + " of " + std::to_string(c.words));
    EXPECT_EQ(ThumbColumn(c.first, c.words), c.thumb);
  }
  struct Back {
    int thumb;
    uint16_t words;
    int32_t first;
  };
  const Back backs[] = {{2, 1000, 0}, {41, 1000, 500}, {79, 1000, 987}, {40, 0, 0}};
  for (const Back& c : backs) {
    SCOPED_TRACE("thumb " + std::to_string(c.thumb));
    EXPECT_EQ(FirstWordOfThumb(c.thumb, c.words), c.first);
  }
}

TEST(GraphViewTest, NumberPicturesFillWithZerosAndCutTheTenths) {
  struct Digits {
    uint32_t value;
    std::string text;
  };
  const Digits digits[] = {{1234, "01234"}, {0, "00000"}, {65534, "65534"}, {123456, "99999"}};
  for (const Digits& c : digits) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DigitPicture(c.value, 5), c.text);
  }
  struct Secs {
    uint32_t bytes;
    std::string text;
  };
  const Secs seconds[] = {{0, "00.1"},    {204, "00.1"},  {205, "00.1"},   {2048, "01.0"},
                          {6656, "03.2"}, {6553, "03.1"}, {65535, "31.9"}, {20480, "10.0"}};
  for (const Secs& c : seconds) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(SecondsPicture(c.bytes), c.text);
  }
  EXPECT_FLOAT_EQ(Seconds(6656), 3.25f);
  EXPECT_FLOAT_EQ(Seconds(10), 0.1f);
}

TEST(GraphViewTest, TheNumbersGoWhereTheScreensLeaveThemRoom) {
  testing::UiFixture f;
  ShowNumbers(f.screen, f.input, 0x31, 1234, 65533, 6656, 5, false);
  EXPECT_EQ(f.machine.RowText(20).substr(11, 15), "01234    65533 ");
  EXPECT_EQ(f.machine.RowText(22).substr(7, 18), "06656        03.2 ");
  EXPECT_EQ(f.machine.RowText(24).substr(17, 3), " 3 ");
  EXPECT_EQ(f.machine.AttributeText(20, 12, 20, 12), "31\n");
  EXPECT_TRUE(f.input.mouse().pointerShown());
  ShowNumbers(f.screen, f.input, 0x07, 0, 0, 0, 8, true);  // cursor mode keeps it hidden
  EXPECT_FALSE(f.input.mouse().pointerShown());
  EXPECT_EQ(f.machine.RowText(24).substr(17, 3), " 0 ");
}

// The graph drawn over an image whose paragraph p holds the byte p + 1: what is heard tells
// which paragraphs were played, and for how long.
struct DrawingFixture {
  DrawingFixture() {
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i / 16 % 250 + 1);
  }
  Bytes Draw(std::vector<GraphColumn> table, GraphPlayback& mode) {
    table.resize(78);
    DrawGraph(surface, table, image, mode, playback, f.input);
    return PlayedBytes(f.machine.levels());
  }

  testing::UiFixture f;
  TextGraphSurface surface{f.screen, 0x31, 0x13};
  Playback playback{f.machine};
  Bytes image = Bytes(65534);
};

TEST(GraphViewTest, EachColumnPlaysByItselfWithoutRealTimePlayback) {
  DrawingFixture d;
  GraphPlayback mode{false, false, false};
  const Bytes played = d.Draw({{2, 0, 2}, {0, 1, 2}, {3, 2, 2}, {0, 0, 0}}, mode);
  // 2 x columnWords is the length argument: one byte more is heard.
  EXPECT_EQ(played, Repeat(2, 5) + Repeat(3, 5));
  EXPECT_EQ(d.f.machine.ScreenText(9, 2, 9, 5), "▌─▌─\n");
}

TEST(GraphViewTest, RealTimePlaybackPlaysStretchesOfSoundInOnePiece) {
  DrawingFixture d;
  GraphPlayback mode{true, false, false};
  // A stretch from the leftmost column (paragraph 0: the run starts with the next column and
  // keeps the bytes counted), a silent column, and a stretch that the columns past the end
  // of the recording (paragraph 0: not played themselves) end.
  const Bytes played = d.Draw({{2, 0, 2}, {3, 1, 2}, {0, 2, 2}, {4, 3, 2}, {5, 4, 2}}, mode);
  EXPECT_EQ(played, Repeat(2, 9) + Repeat(3, 5) + Repeat(4, 9));
}

TEST(GraphViewTest, ASuppressedDrawingIsSilentOnce) {
  DrawingFixture d;
  GraphPlayback mode{true, true, false};
  EXPECT_TRUE(d.Draw({{0, 0, 2}, {0, 1, 2}, {3, 2, 2}}, mode).empty());
  EXPECT_FALSE(mode.suppress);
  EXPECT_EQ(d.f.machine.ScreenText(9, 2, 9, 4), "──▌\n");
}

TEST(GraphViewTest, AKeyDuringTheDrawingSilencesTheRestAndIsLost) {
  DrawingFixture d;
  GraphPlayback mode{false, false, true};
  // The key comes while column 1 plays (5 bytes last 2.4 ms): it waits until that column has
  // been heard, then the drawing takes it.
  d.f.machine.PressKeyAt(1 * kMs, 0x1E, 'a');
  const Bytes played = d.Draw({{0, 0, 2}, {0, 1, 2}, {0, 2, 2}, {0, 3, 2}}, mode);
  EXPECT_EQ(played, Repeat(2, 5));
  EXPECT_FALSE(mode.playAll);
  EXPECT_FALSE(mode.suppress);
  EXPECT_FALSE(d.f.machine.keyboard().HasKey());
  EXPECT_EQ(
      d.f.machine.ScreenText(9, 2, 9, 79), std::string() + [] {
        std::string line;
        for (int i = 0; i < 78; ++i) line += "─";
        return line;
      }() + "\n");
}

}  // namespace
}  // namespace vocamire
