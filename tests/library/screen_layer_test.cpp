#include "library/screen_layer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fakes/memory_file_system.h"
#include "library/library_builder.h"
#include "library/library_status.h"
#include "library/sound_library.h"
#include "library_test_files.h"
#include "platform/devices/display.h"
#include "screen_test_helpers.h"

namespace vocamire {
namespace {

using testing::AttributeAt;
using testing::Bytes;
using testing::CharacterAt;
using testing::FillScreen;
using testing::ImageOf;
using testing::RowText;
using testing::Screen;
using testing::Stored;

constexpr char kPath[] = "C:\\SCREENS.SLB";
constexpr uint8_t kShadowAttribute = 0x08;

// A 4 x 2 window at row 3, column 10 in white on blue: room for a shadow on both sides.
ScreenImage Window() { return ImageOf(3, 10, {"ABCD", "EFGH"}, 0x1F); }

class ScreenLayerTest : public ::testing::Test {
 protected:
  ScreenLayerTest() : library_(files_), layer_(display_) { FillScreen(display_, '.', 0x07); }

  // A library of BOX (the window), SOUND (a sound entry) and BIG (a payload over 8000 bytes).
  void OpenLibrary() {
    LibraryBuilder builder;
    builder.AddRecord("BOX", testing::RawRecord(0, Stored(Window())));
    builder.AddRecord("SOUND", testing::SoundRecord(testing::Sound(200, 1)));
    Bytes big = Stored(Window());
    big.resize(8001, 0);
    builder.AddRecord("BIG", testing::RawRecord(0, big));
    builder.AddRecord("BROKEN", testing::RawRecord(0, {1, 1, 2, 1, 0, 0, 1, 0, 'x'}));
    files_.Put(kPath, builder.Build());
    Status status = -100;
    library_.OpenLibrary(kPath, status);
    ASSERT_EQ(status, kStatusOk);
  }
  Status Show(std::string_view name, int row = 0, int column = 0) {
    Status status = -100;
    layer_.ShowScreen(library_, name, row, column, status);
    return status;
  }
  Bytes Untouched() {
    Display fresh;
    FillScreen(fresh, '.', 0x07);
    auto screen = Screen(fresh);
    return Bytes(screen.begin(), screen.end());
  }
  Bytes Now() const {
    auto screen = Screen(display_);
    return Bytes(screen.begin(), screen.end());
  }

  testing::MemoryFileSystem files_;
  SoundLibrary library_;
  Display display_;
  ScreenLayer layer_;
};

TEST_F(ScreenLayerTest, ShowScreenDrawsAtTheStoredPositionOrTheOneGiven) {
  struct Case {
    int row, column;
    int expectedRow, expectedColumn;
  };
  const Case cases[] = {{0, 0, 3, 10}, {5, 0, 5, 10}, {0, 20, 3, 20}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + ", " + std::to_string(c.column));
    FillScreen(display_, '.', 0x07);
    OpenLibrary();
    ASSERT_EQ(Show("box", c.row, c.column), kStatusOk);
    EXPECT_EQ(RowText(Screen(display_), c.expectedRow, c.expectedColumn, 6), "ABCD..");
    EXPECT_EQ(RowText(Screen(display_), c.expectedRow + 1, c.expectedColumn, 6), "EFGH..");
    EXPECT_EQ(AttributeAt(Screen(display_), c.expectedRow, c.expectedColumn), 0x1F);
    if (c.expectedColumn > 1) {
      EXPECT_EQ(RowText(Screen(display_), c.expectedRow, c.expectedColumn - 1, 1), ".");
    }
  }
}

TEST_F(ScreenLayerTest, ShowScreenRefusesWhatItCannotDrawAndDrawsNothing) {
  struct Case {
    std::string name;
    Status expected;
  };
  const Case cases[] = {
      {"SOUND", library_status::kWrongKind},  {"MISSING", library_status::kNotFound},
      {"", library_status::kNotFound},        {"BIG", library_status::kDataError},
      {"BROKEN", library_status::kDataError}, {"BO", library_status::kNotFound},
  };
  OpenLibrary();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Show(c.name), c.expected);
    EXPECT_EQ(Now(), Untouched());
  }
  Status status = kStatusOk;
  library_.CloseLibrary(status);
  EXPECT_EQ(Show("BOX"), library_status::kNotOpen);
}

TEST_F(ScreenLayerTest, ShowScreenReportsAPayloadCutShortByTheEndOfTheFile) {
  LibraryBuilder builder;
  builder.AddRecord("BOX", testing::RawRecord(0, Stored(Window())));
  Bytes file = builder.Build();
  // The record claims 40 bytes more than it holds: past the index, past the end of the file.
  testing::PutLe32(file, 22, ReadLe32(file, 22) + 40);
  files_.Put(kPath, file);
  Status status = -100;
  library_.OpenLibrary(kPath, status);
  ASSERT_EQ(status, kStatusOk);
  EXPECT_EQ(Show("BOX"), library_status::kUnexpectedEnd);
  EXPECT_EQ(Now(), Untouched());
}

// The shadow falls one row down and two columns right, where it fits.
TEST_F(ScreenLayerTest, TheShadowFitsOrIsLeftOut) {
  struct Case {
    std::string what;
    ScreenImage image;
    bool shadowed;
  };
  const Case cases[] = {
      {"a window with room", Window(), true},
      {"80 wide at column 1", ImageOf(3, 1, {std::string(80, 'W')}, 0x1F), false},
      {"78 wide at column 1", ImageOf(3, 1, {std::string(78, 'W'), std::string(78, 'W')}, 0x1F),
       true},
      {"79 wide at column 1", ImageOf(3, 1, {std::string(79, 'W')}, 0x1F), false},
      {"bottom row on the last row", ImageOf(24, 10, {"AB", "CD"}, 0x1F), false},
      {"bottom row just above the last", ImageOf(23, 10, {"AB", "CD"}, 0x1F), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillScreen(display_, '.', 0x07);
    layer_.ShadowOn(0, kShadowAttribute);
    layer_.DrawScreenImage(Stored(c.image), 0, 0);
    const int top = c.image.row;
    const int left = c.image.column;
    const int right = left + c.image.width - 1;
    const int bottom = top + c.image.height - 1;
    std::vector<std::pair<int, int>> shadowCells;  // what the shadow covers, 1-based
    for (int r = top + 1; r <= bottom; ++r) {
      shadowCells.push_back({r, right + 1});
      shadowCells.push_back({r, right + 2});
    }
    for (int col = left + 2; col <= right + 2; ++col) shadowCells.push_back({bottom + 1, col});
    int shadowed = 0;
    int total = 0;
    for (auto [r, col] : shadowCells) {
      if (r > 25 || col > 80) continue;
      ++total;
      if (AttributeAt(Screen(display_), r, col) == kShadowAttribute) ++shadowed;
      EXPECT_EQ(CharacterAt(Screen(display_), r, col), '.') << r << ", " << col;
    }
    EXPECT_EQ(shadowed, c.shadowed ? total : 0);
    // Nothing else changed: the cells beside the image and its shadow keep their attribute.
    if (c.shadowed) {
      EXPECT_EQ(AttributeAt(Screen(display_), top, right + 1), 0x07);  // the first row has none
      EXPECT_EQ(AttributeAt(Screen(display_), bottom + 1, left + 1), 0x07);
      EXPECT_EQ(AttributeAt(Screen(display_), bottom + 1, left), 0x07);
    }
  }
}

TEST_F(ScreenLayerTest, AShadowCharacterOverwritesAndCharacterZeroKeepsWhatIsUnder) {
  struct Case {
    uint8_t character;
    std::string right;  // row 4, columns 14 and 15
    std::string below;  // row 5, columns 12 to 15
  };
  const Case cases[] = {{0, "..", "...."}, {0xB1, "▒▒", "▒▒▒▒"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.character));
    FillScreen(display_, '.', 0x07);
    layer_.ShadowOn(c.character, 0x70);
    layer_.DrawScreenImage(Stored(Window()), 0, 0);
    EXPECT_EQ(RowText(Screen(display_), 4, 14, 2), c.right);
    EXPECT_EQ(RowText(Screen(display_), 5, 12, 4), c.below);
    EXPECT_EQ(AttributeAt(Screen(display_), 5, 15), 0x70);
    EXPECT_EQ(RowText(Screen(display_), 5, 11, 1), ".");  // the shadow starts two columns in
  }
  layer_.ShadowOff();
  FillScreen(display_, '.', 0x07);
  layer_.DrawScreenImage(Stored(Window()), 0, 0);
  EXPECT_EQ(AttributeAt(Screen(display_), 4, 14), 0x07);
}

// Colour numbers go through the image's table or the global one; attributes stay as stored.
TEST_F(ScreenLayerTest, ColourSourcesTranslateOnlyImagesWithATable) {
  ColourTable own{};
  for (size_t i = 0; i < own.size(); ++i) own[i] = static_cast<uint8_t>(0x10 + i);
  std::array<int, 20> global{};
  for (size_t i = 0; i < global.size(); ++i) global[i] = 0x1A40 + static_cast<int>(i);  // low bytes
  struct Case {
    std::string what;
    std::optional<ColourTable> table;
    uint8_t stored;
    bool useGlobal;
    uint8_t expected;
  };
  const Case cases[] = {
      {"own table, number 1", own, 1, false, 0x10},
      {"own table, number 20", own, 20, false, 0x23},
      {"global table, number 3", own, 3, true, 0x42},
      {"no table: the attribute as stored", std::nullopt, 0x4E, false, 0x4E},
      {"no table, even with global colours", std::nullopt, 0x4E, true, 0x4E},
      {"number 0: light grey on black", own, 0, false, 0x07},
      {"number 21: light grey on black", own, 21, true, 0x07},
  };
  layer_.SetGlobalColours(global);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.useGlobal) {
      layer_.UseGlobalColours();
    } else {
      layer_.UseImageColours();
    }
    layer_.DrawScreenImage(Stored(ImageOf(2, 2, {"X"}, c.stored, c.table)), 0, 0);
    EXPECT_EQ(AttributeAt(Screen(display_), 2, 2), c.expected);
  }
}

TEST_F(ScreenLayerTest, MonoMappingKeepsBlinkAndIntensity) {
  struct Case {
    uint8_t attribute, expected;
  };
  const Case cases[] = {{0x1E, 0x0F}, {0x74, 0x07}, {0x9F, 0x8F}, {0x00, 0x07}, {0xFF, 0x8F}};
  layer_.MonoMappingOn();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attribute));
    layer_.DrawScreenImage(Stored(ImageOf(2, 2, {"X"}, c.attribute)), 0, 0);
    EXPECT_EQ(AttributeAt(Screen(display_), 2, 2), c.expected);
  }
  // After the table: colour 1 of this table is 1Eh.
  ColourTable table{};
  table[0] = 0x1E;
  layer_.DrawScreenImage(Stored(ImageOf(2, 2, {"X"}, 1, table)), 0, 0);
  EXPECT_EQ(AttributeAt(Screen(display_), 2, 2), 0x0F);
}

TEST_F(ScreenLayerTest, AnOffScreenTargetLeavesTheDisplayAlone) {
  std::vector<uint8_t> area(Display::kScreenBytes, 0);
  layer_.ShadowOn(0, kShadowAttribute);
  layer_.SetDrawTarget(area);
  EXPECT_EQ(layer_.DrawTarget().data(), area.data());
  layer_.DrawScreenImage(Stored(Window()), 0, 0);
  EXPECT_EQ(Now(), Untouched());
  EXPECT_EQ(RowText(area, 3, 10, 4), "ABCD");
  EXPECT_EQ(AttributeAt(area, 5, 12), kShadowAttribute);
  EXPECT_EQ(CharacterAt(area, 5, 12), 0);  // the shadow kept the area's character

  layer_.SetDrawTarget({});
  layer_.DrawScreenImage(Stored(Window()), 0, 0);
  EXPECT_EQ(RowText(Screen(display_), 3, 10, 4), "ABCD");
}

// Cells past the last column go on at the start of the next row; below the screen, or past
// the end of an off-screen area, nothing is written.
TEST_F(ScreenLayerTest, CellsOutsideTheTargetAreNotWritten) {
  layer_.DrawScreenImage(Stored(ImageOf(25, 78, {"ABCDE", "FGHIJ"}, 0x1F)), 0, 0);
  EXPECT_EQ(RowText(Screen(display_), 25, 78, 3), "ABC");
  EXPECT_EQ(RowText(Screen(display_), 25, 1, 2), "..");  // DE would be on row 26
  const auto page = display_.page(0);
  for (size_t i = Display::kScreenBytes; i < page.size(); ++i)
    ASSERT_EQ(page[i], i % 2 ? 0x07 : ' ');
  EXPECT_EQ(RowText(display_.page(1), 1, 1, 5), "     ");

  FillScreen(display_, '.', 0x07);
  layer_.DrawScreenImage(Stored(ImageOf(2, 78, {"ABCDE"}, 0x1F)), 0, 0);
  EXPECT_EQ(RowText(Screen(display_), 2, 78, 3), "ABC");
  EXPECT_EQ(RowText(Screen(display_), 3, 1, 3), "DE.");

  std::vector<uint8_t> small(20, 0);  // ten cells
  layer_.SetDrawTarget(small);
  layer_.DrawScreenImage(Stored(ImageOf(1, 8, {"ABCDE"}, 0x1F)), 0, 0);
  EXPECT_EQ(small[14], 'A');
  EXPECT_EQ(small[18], 'C');
}

TEST_F(ScreenLayerTest, TheVideoServicesPathWritesTheSameCellsAndLeavesTheCursorOnTheLast) {
  struct Case {
    std::string what;
    bool shadow;
    Display::Cursor cursor;  // 0-based
  };
  const Case cases[] = {{"without a shadow", false, {3, 12}},  // the last cell, H
                        {"with a shadow", true, {4, 14}}};     // the last shadow cell
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Display direct;
    FillScreen(direct, '.', 0x07);
    ScreenLayer directLayer(direct);
    FillScreen(display_, '.', 0x07);
    if (c.shadow) {
      layer_.ShadowOn(0, kShadowAttribute);
      directLayer.ShadowOn(0, kShadowAttribute);
    } else {
      layer_.ShadowOff();
    }
    layer_.BiosOutputOn();
    layer_.DrawScreenImage(Stored(Window()), 0, 0);
    directLayer.DrawScreenImage(Stored(Window()), 0, 0);
    EXPECT_EQ(Now(), Bytes(Screen(direct).begin(), Screen(direct).end()));
    EXPECT_EQ(display_.cursor(0).row, c.cursor.row);
    EXPECT_EQ(display_.cursor(0).column, c.cursor.column);
  }
  // The video services draw on the display whatever the target.
  std::vector<uint8_t> area(Display::kScreenBytes, 0);
  layer_.SetDrawTarget(area);
  FillScreen(display_, '.', 0x07);
  layer_.DrawScreenImage(Stored(Window()), 0, 0);
  EXPECT_EQ(RowText(Screen(display_), 3, 10, 4), "ABCD");
  EXPECT_EQ(area, std::vector<uint8_t>(Display::kScreenBytes, 0));
  layer_.BiosOutputOff();
  layer_.DrawScreenImage(Stored(Window()), 0, 0);
  EXPECT_EQ(RowText(area, 3, 10, 4), "ABCD");
}

TEST(ScreenLayerProbeTest, ReportsTheAdaptersMemoryRetracePortAndSpeed) {
  struct Case {
    EmulatedAdapter adapter;
    int speed;
    uint16_t segment, port;
  };
  const Case cases[] = {
      {EmulatedAdapter::kVga, 1000, 0xB800, 0},      {EmulatedAdapter::kEga, 1000, 0xB800, 0},
      {EmulatedAdapter::kCga, 250, 0xB800, 0x3DA},   {EmulatedAdapter::kMda, 1000, 0xB000, 0},
      {EmulatedAdapter::kHercules, 1000, 0xB000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.adapter));
    Display display(c.adapter);
    ScreenLayer layer(display);
    int speed = 0;
    uint16_t segment = 0;
    uint16_t port = 1;
    layer.ProbeDisplay(speed, segment, port);
    EXPECT_EQ(speed, c.speed);
    EXPECT_EQ(segment, c.segment);
    EXPECT_EQ(port, c.port);
  }
}

}  // namespace
}  // namespace vocamire
