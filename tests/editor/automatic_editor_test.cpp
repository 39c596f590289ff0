// The automatic editor on the headless machine: the analysis, the trims, the glitch pass, its
// screen's numbers and mouse targets, undo, playback and the switch to the manual editor.
#include "editor/automatic_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

using testing::EditorFixture;
using Bytes = std::vector<uint8_t>;

// Columns of the default sensitivity (glitchZoom 6: 64 words, 128 bytes).
constexpr size_t kColumn = 128;
enum class Col { kSilent, kLoud, kGlitch, kConstantFF };

Bytes Columns(const std::vector<Col>& columns) {
  Bytes bytes;
  for (const Col c : columns) {
    Bytes column(kColumn, 0);
    if (c == Col::kLoud) {
      for (size_t i = 3; i < kColumn; i += 4) column[i] = 0x80;  // words 0000 8000 ...
    }
    if (c == Col::kGlitch) column[41] = 0x01;  // one word of 0x0100: activity 512
    if (c == Col::kConstantFF) column.assign(kColumn, 0xFF);
    bytes.insert(bytes.end(), column.begin(), column.end());
  }
  return bytes;
}

Bytes Slice(const Bytes& bytes, size_t from, size_t to) {
  return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to));
}

// The numbers column of the "Autoedit" screen: rows 10 to 13 from column 48 (a snapshot leaves
// the blanks at the end of a row out).
std::string NumbersOf(const EditorFixture& f, size_t capture) {
  std::string numbers;
  for (int row = 10; row <= 13; ++row) {
    const std::string text = f.CapturedRow(capture, row);
    numbers += (text.size() > 47 ? text.substr(47, 4) : std::string()) + "|";
  }
  return numbers;
}

TEST(AutomaticEditorTest, ASilentRecordingKeepsOnlyTheColumnTheEndCutShort) {
  for (const bool click : {false, true}) {
    SCOPED_TRACE(click ? "a click in the last column" : "silence throughout");
    EditorFixture f;
    Bytes bytes(1000, 0);  // seven whole columns (896 bytes) and 104 bytes of an eighth
    // In the column cut short: the analysis does not look at it, the glitch pass clears it.
    if (click) bytes[950] = 0x55;
    f.Load(bytes);
    f.Capture(100);
    f.Key(200, 0x1E, 'a');  // A
    f.Capture(300);         // the glitch message
    f.Key(400, 0x39, ' ');
    f.Capture(500);
    f.Key(600, key_codes::kEsc, 27);
    int mode = 1;
    RunSoundEditor(f.context, mode);
    EXPECT_EQ(mode, 1);
    ASSERT_EQ(f.machine.captures().size(), 3u);
    EXPECT_EQ(f.CapturedRow(0, 1).substr(0, 8), "Autoedit");
    // Lead 896 bytes (0.44 s), trailing 104 (0.05 s: 0.1), all 1000, sensitivity 3.
    EXPECT_EQ(NumbersOf(f, 0), "00.4|00.1|00.4|3|");
    EXPECT_NE(
        f.CapturedRow(1, 10).find(click ? "1 glitch was removed." : "0 glitches were removed."),
        std::string::npos);
    EXPECT_EQ(NumbersOf(f, 2), "||00.1|3|");  // nothing left before or after the sound
    EXPECT_EQ(f.soundLength, 104);
    EXPECT_TRUE(f.soundChanged);
    EXPECT_EQ(f.Image(), Bytes(104, 0));
    EXPECT_EQ(f.settings.glitchZoom, 6);
    EXPECT_EQ(f.settings.manualZoom, 5);  // the automatic editor chooses the text default too
  }
}

TEST(AutomaticEditorTest, AGlitchPassWithoutGlitchesIsAChangeThatUndoes) {
  EditorFixture f;
  const Bytes bytes = Columns({Col::kLoud, Col::kSilent, Col::kLoud});
  f.Load(bytes);
  f.Key(100, 0x22, 'g');
  f.Capture(150);
  f.Key(200, 0x39, ' ');
  f.Key(300, 0x16, 'u');
  f.Key(400, 0x15, 'y');
  f.Key(500, key_codes::kEsc, 27);
  f.Run(1);
  EXPECT_NE(f.CapturedRow(0, 10).find("0 glitches were removed."), std::string::npos);
  EXPECT_EQ(f.Image(), bytes);
  EXPECT_TRUE(f.soundChanged);
  EXPECT_EQ(f.soundLength, bytes.size());
}

TEST(AutomaticEditorTest, GlitchesAreClearedAndCountedButConstantColumnsOnlyCleared) {
  EditorFixture f;
  const Bytes bytes = Columns({Col::kSilent, Col::kGlitch, Col::kLoud, Col::kConstantFF,
                               Col::kGlitch, Col::kLoud, Col::kSilent, Col::kSilent});
  f.Load(bytes);
  f.Key(100, 0x22, 'g');  // G
  f.Capture(200);
  f.Key(300, 0x39, ' ');
  f.Capture(400);
  f.Key(500, key_codes::kEsc, 27);
  f.Run(1);
  EXPECT_NE(f.CapturedRow(0, 10).find("2 glitches were removed."), std::string::npos);
  EXPECT_EQ(f.Image(), Columns({Col::kSilent, Col::kSilent, Col::kLoud, Col::kSilent, Col::kSilent,
                                Col::kLoud, Col::kSilent, Col::kSilent}));
  EXPECT_TRUE(f.soundChanged);
  EXPECT_EQ(f.soundLength, bytes.size());
  // The analysis after the pass: sound from the third column to the end of the sixth.
  EXPECT_EQ(NumbersOf(f, 1), "00.1|00.1|00.5|3|");
}

TEST(AutomaticEditorTest, GlitchMessagesCountInWords) {
  EXPECT_EQ(GlitchMessage(0), "0 glitches were removed.");
  EXPECT_EQ(GlitchMessage(1), "1 glitch was removed.");
  EXPECT_EQ(GlitchMessage(2), "2 glitches were removed.");
}

TEST(AutomaticEditorTest, LeadingAndTrailingSilenceAreTrimmedAndUndoneOneAtATime) {
  EditorFixture f;
  const Bytes bytes = Columns({Col::kSilent, Col::kSilent, Col::kLoud, Col::kSilent, Col::kLoud,
                               Col::kSilent, Col::kSilent, Col::kSilent});
  f.Load(bytes);
  f.Key(100, 0x26, 'l');  // L: the first 256 bytes go
  f.Capture(150);
  f.Key(200, 0x14, 't');  // T: the last 384 go
  f.Capture(250);
  f.Key(300, 0x16, 'u');  // U, Yes: T undone
  f.Key(400, 0x15, 'y');
  f.Capture(450);
  f.Key(500, 0x16, 'u');  // U again: the restart left nothing to undo
  f.Capture(550);
  f.Key(600, 0x39, ' ');
  f.Key(700, key_codes::kEsc, 27);
  f.Run(1);
  EXPECT_EQ(NumbersOf(f, 0), "|00.1|00.3|3|");  // no lead, 384 bytes after the sound, 768
  EXPECT_EQ(NumbersOf(f, 1), "||00.1|3|");      // 384 bytes, all sound
  EXPECT_EQ(NumbersOf(f, 2), "|00.1|00.3|3|");
  EXPECT_NE(f.CapturedRow(3, 10).find("There is nothing to undo."), std::string::npos);
  EXPECT_EQ(f.soundLength, 768);
  EXPECT_EQ(f.Image(), Slice(bytes, 256, 1024));
  EXPECT_TRUE(f.soundChanged);
}

// The analysis goes on screen after screen of columns (78 a screen): silence before the sound
// that ends on the second screen, sound across the second and third, silence after it.
TEST(AutomaticEditorTest, TheAnalysisCoversARecordingLongerThanOneScreenOfColumns) {
  std::vector<Col> columns(100, Col::kSilent);
  columns.insert(columns.end(), 20, Col::kLoud);
  columns.insert(columns.end(), 10, Col::kSilent);
  columns.insert(columns.end(), 5, Col::kLoud);
  columns.insert(columns.end(), 30, Col::kSilent);
  EditorFixture f;
  const Bytes bytes = Columns(columns);  // 165 columns, 21120 bytes
  f.Load(bytes);
  f.Key(100, 0x26, 'l');  // L: the first 100 columns go
  f.Key(200, 0x14, 't');  // T: the last 30
  f.Key(300, key_codes::kEsc, 27);
  f.Run(1);
  EXPECT_EQ(f.soundLength, 35 * kColumn);
  EXPECT_EQ(f.Image(), Slice(bytes, 100 * kColumn, 135 * kColumn));
}

TEST(AutomaticEditorTest, AWithoutLeadingSilenceStillCountsAsAChange) {
  EditorFixture f;
  const Bytes bytes = Columns({Col::kLoud, Col::kLoud});
  f.Load(bytes);
  f.Key(100, 0x26, 'l');  // L with leadEnd 0
  f.Key(200, 0x14, 't');  // T with no trailing silence: an undo copy, nothing removed
  f.Key(300, key_codes::kEsc, 27);
  f.Run(1);
  EXPECT_EQ(f.Image(), bytes);
  EXPECT_TRUE(f.soundChanged);
}

TEST(AutomaticEditorTest, TheScreensMouseTargets) {
  struct Case {
    int row;
    int column;
    uint8_t key;
  };
  const Case cases[] = {
      {17, 7, 0x22},  {17, 34, 0x22}, {17, 44, 0x32}, {17, 71, 0x32},  // G, M
      {18, 20, 0x26}, {18, 50, 0x16},                                  // L, U
      {19, 10, 0x14}, {19, 44, 0x48}, {19, 46, 0x48}, {19, 47, 0},     // T, Up, the gap
      {19, 48, 0x50}, {19, 50, 0x50}, {19, 51, 0},                     // Down
      {20, 7, 0x1E},  {20, 60, 0x39},                                  // A, Space
      {21, 10, 0},    {21, 50, 0},                                     // row 21: nothing
      {22, 20, 0},    {22, 21, 0x01}, {22, 34, 0x01}, {22, 44, 0x01},
      {22, 51, 0x01}, {22, 52, 0},                                  // Esc in 21 to 51
      {17, 6, 0},     {17, 35, 0},    {17, 43, 0},    {17, 72, 0},  // outside both groups
      {16, 10, 0},    {23, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " column " + std::to_string(c.column));
    EXPECT_EQ(AutoeditClickKey(c.row, c.column), c.key);
  }
}

TEST(AutomaticEditorTest, ClicksActAsTheirKeysAndARightClickLeaves) {
  EditorFixture f;
  const Bytes bytes = Columns({Col::kSilent, Col::kGlitch, Col::kLoud, Col::kSilent});
  f.Load(bytes);
  f.Click(100, 19, 45);  // Up: sensitivity 4
  f.Capture(300);
  f.Click(400, 21, 20);  // nothing
  f.Click(600, 20, 10);  // A
  f.Key(800, 0x39, ' ');
  f.Click(1000, 5, 5, kMouseRight);
  f.Run(1);
  EXPECT_EQ(f.CapturedRow(0, 13).substr(47), "4");
  EXPECT_EQ(f.settings.glitchZoom, 5);
  // At 32 words (64 bytes) a column, the glitch and the silence around the loud column go.
  EXPECT_EQ(f.Image(), Slice(bytes, 256, 384));
  EXPECT_EQ(f.soundLength, 128);
}

TEST(AutomaticEditorTest, TheSensitivityStaysBetweenOneAndSeven) {
  struct Case {
    int startZoom;
    uint8_t key;
    int presses;
    int zoom;
    std::string shown;
  };
  const Case cases[] = {{6, key_codes::kUp, 6, 2, "7"},
                        {6, key_codes::kPageUp, 1, 5, "4"},
                        {6, key_codes::kDown, 5, 8, "1"},
                        {6, key_codes::kPageDown, 1, 7, "2"},
                        {-1, key_codes::kDown, 1, 7, "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key) + " x" + std::to_string(c.presses));
    EditorFixture f;
    f.settings.glitchZoom = c.startZoom;
    f.Load(Columns({Col::kLoud}));
    for (int i = 0; i < c.presses; ++i) f.Key(100 + 100 * i, c.key);
    f.Capture(1000);
    f.Key(1100, key_codes::kEsc, 27);
    f.Run(1);
    EXPECT_EQ(f.settings.glitchZoom, c.zoom);
    EXPECT_EQ(f.CapturedRow(0, 13).substr(47), c.shown);
  }
}

TEST(AutomaticEditorTest, SpacePlaysTheWholeImageUntilAKey) {
  EditorFixture f;
  const Bytes bytes = Columns({Col::kLoud, Col::kSilent});
  f.Load(bytes);
  f.Key(100, 0x39, ' ');
  f.Key(1000, key_codes::kEsc, 27);
  f.Run(1);
  // The length argument is soundLength: one byte more than the image is heard.
  EXPECT_EQ(f.machine.levels().size(), (bytes.size() + 1) * 8);
  for (size_t i = 0; i < bytes.size() * 8; ++i) {
    ASSERT_EQ(f.machine.levels()[i], (bytes[i / 8] >> (7 - i % 8)) & 1) << "sample " << i;
  }

  EditorFixture stopped;
  stopped.Load(Columns({Col::kLoud, Col::kLoud, Col::kLoud, Col::kLoud}));
  stopped.Key(100, 0x39, ' ');
  stopped.Key(110, 0x1E, 'a');  // stops it: the key does not reach the editor
  stopped.Key(1000, key_codes::kEsc, 27);
  stopped.Run(1);
  EXPECT_LT(stopped.machine.levels().size(), 512u * 8);
  EXPECT_FALSE(stopped.soundChanged);
}

TEST(AutomaticEditorTest, AfterMTheManualEditorHasNothingToUndo) {
  EditorFixture f;
  f.Load(Columns({Col::kSilent, Col::kGlitch, Col::kLoud, Col::kSilent}));
  f.Key(100, 0x22, 'g');  // G: an undo copy in the automatic editor
  f.Key(200, 0x39, ' ');
  f.Key(300, 0x32, 'm');  // M
  f.Key(5000, 0x16, 'u');
  f.Capture(5100);
  f.Key(5200, 0x39, ' ');
  f.Key(10000, key_codes::kEsc, 27);
  int mode = 1;
  RunSoundEditor(f.context, mode);
  EXPECT_EQ(mode, 0);
  ASSERT_EQ(f.machine.captures().size(), 1u);
  EXPECT_NE(f.CapturedRow(0, 10).find("There is nothing to undo."), std::string::npos);
  EXPECT_EQ(f.soundLength, 512);
  EXPECT_TRUE(f.soundChanged);
}

}  // namespace
}  // namespace vocamire
