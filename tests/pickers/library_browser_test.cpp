// The library browser end to end: FilePicker in mode 1 over library files on a real folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/library_builder.h"
#include "library/library_test_files.h"
#include "pickers/file_picker.h"
#include "pickers/picker_fixture.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

using testing::kEnterKey;
using testing::kEscKey;
using testing::kMs;
using testing::ScanKey;

std::string Contents(const testing::Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// WIND, RAIN and SUN (sounds) and TITLE (a screen), in that order.
testing::Bytes WeatherLibrary() {
  LibraryBuilder builder;
  Status status = 0;
  for (const char* name : {"Wind", "RAIN", "sun"})
    builder.AddSound(name, testing::Sound(300, 1), status);
  builder.AddRecord("TITLE", testing::RawRecord(0, testing::ScreenPayload()));
  return builder.Build();
}

struct BrowserRig : testing::PickerRig, testing::PickerCall {
  BrowserRig() {
    Put("C/LIBS/WORDS.SLB", Contents(WeatherLibrary()));
    spec = "left over";
    defaultExt = ".SLB";
    directory = "C:\\LIBS\\";
    name = "WORDS.SLB";
    mode = picker_mode::kBrowser;
  }
  void Browse() { Run(f.ui); }
};

TEST(LibraryBrowserTest, ListsTheSoundEntriesSortedAndChoosesOne) {
  BrowserRig rig;
  rig.Capture();
  rig.Keys({ScanKey(key_codes::kDown), kEnterKey});
  rig.Browse();
  const std::string& shown = rig.Captured(0);
  EXPECT_EQ(rig.Row(shown, 1), "LibLoad");
  EXPECT_EQ(rig.Row(shown, 5), std::string(23, ' ') + "WORDS.SLB");
  EXPECT_EQ(rig.Row(shown, 6), std::string(23, ' ') + "C:\\LIBS\\");
  EXPECT_EQ(rig.Row(shown, 9), "      RAIN");
  EXPECT_EQ(rig.Row(shown, 10), "      SUN");
  EXPECT_EQ(rig.Row(shown, 11), "      WIND");
  EXPECT_EQ(rig.Row(shown, 12), "");  // no screen entries
  EXPECT_EQ(rig.f.machine.Attributes()[4][23], 0x74);
  EXPECT_EQ(rig.spec, "SUN");
  EXPECT_EQ(rig.status, 0);
  EXPECT_EQ(rig.name, "WORDS.SLB");
  EXPECT_EQ(rig.directory, "C:\\LIBS\\");
  EXPECT_EQ(rig.mode, picker_mode::kBrowser);
}

TEST(LibraryBrowserTest, HowTheListEndsTellsTheCaller) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> keys;
    int clickRow, clickColumn;  // 0: none, after the keys
    uint8_t button;
    std::string spec, libraryName;
    int mode;
    Status status;
    int beeps;
  };
  const std::string kKept = "WORDS.SLB";
  constexpr int kFile = picker_mode::kFile;
  constexpr int kBrowser = picker_mode::kBrowser;
  const KeyEvent ctrlShiftEsc{0x01, 0x1B, false, kCtrlHeld | kLeftShiftHeld};
  const KeyEvent altEsc{0x01, 0, false, kAltHeld};
  const Case cases[] = {
      {"Enter", {kEnterKey}, 0, 0, 0, "RAIN", kKept, kBrowser, 0, 0},
      {"a click on an entry", {}, 11, 8, kMouseLeft, "WIND", kKept, kBrowser, 0, 0},
      {"the Enter zone",
       {ScanKey(key_codes::kEnd)},
       19,
       66,
       kMouseLeft,
       "WIND",
       kKept,
       kBrowser,
       0,
       0},
      {"End, Down: round to the first",
       {ScanKey(key_codes::kEnd), ScanKey(key_codes::kDown), kEnterKey},
       0,
       0,
       0,
       "RAIN",
       kKept,
       kBrowser,
       0,
       0},
      {"Up from the first: the last",
       {ScanKey(key_codes::kUp), kEnterKey},
       0,
       0,
       0,
       "WIND",
       kKept,
       kBrowser,
       0,
       0},
      {"Tab and Shift+Tab beep",
       {testing::kTabKey, testing::kShiftTabKey, kEnterKey},
       0,
       0,
       0,
       "RAIN",
       kKept,
       kBrowser,
       0,
       2},
      {"Esc", {kEscKey}, 0, 0, 0, "", "", kFile, 0, 0},
      {"the Esc zone", {}, 20, 58, kMouseLeft, "", "", kFile, 0, 0},
      {"the right button", {}, 14, 40, kMouseRight, "", "", kFile, 0, 0},
      {"Ctrl+Esc", {testing::kCtrlEscKey}, 0, 0, 0, "", kKept, kBrowser, 99, 0},
      {"F2, for Ctrl+Esc", {testing::kF2Key}, 0, 0, 0, "", kKept, kBrowser, 99, 0},
      {"the back zone", {}, 20, 15, kMouseLeft, "", kKept, kBrowser, 99, 0},
      {"Ctrl+Shift+Esc is Esc", {ctrlShiftEsc}, 0, 0, 0, "", "", kFile, 0, 0},
      {"Alt+Esc is Esc", {altEsc}, 0, 0, 0, "", "", kFile, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrowserRig rig;
    for (const KeyEvent& key : c.keys) rig.Keys({key});
    if (c.clickRow != 0) {
      rig.f.machine.ClickMouseAt(rig.f.at += 300 * kMs, c.clickRow, c.clickColumn, c.button);
    }
    rig.Browse();
    EXPECT_EQ(rig.spec, c.spec);
    EXPECT_EQ(rig.name, c.libraryName);
    EXPECT_EQ(rig.mode, c.mode);
    EXPECT_EQ(rig.status, c.status);
    EXPECT_EQ(rig.directory, "C:\\LIBS\\");
    EXPECT_EQ(rig.AlertBeeps(), c.beeps);
  }
}

TEST(LibraryBrowserTest, ALibraryWithoutSoundsIsEmpty) {
  const auto newHeader = MakeLibraryHeader(0);
  LibraryBuilder screensOnly;
  screensOnly.AddRecord("MAINMENU", testing::RawRecord(0, testing::ScreenPayload()));
  screensOnly.AddRecord("TITLE", testing::RawRecord(0, testing::ScreenPayload()));
  struct Case {
    const char* name;
    std::string contents;
  };
  const Case cases[] = {
      {"screens only", Contents(screensOnly.Build())},
      {"a new library of 22 bytes", std::string(newHeader.begin(), newHeader.end())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrowserRig rig;
    rig.Put("C/LIBS/WORDS.SLB", c.contents);
    rig.Capture();
    rig.Keys({kEnterKey});
    rig.Browse();
    EXPECT_NE(rig.Captured(0).find("Library is empty!"), std::string::npos) << rig.Captured(0);
    EXPECT_EQ(rig.name, "");
    EXPECT_EQ(rig.spec, "");
    EXPECT_EQ(rig.mode, picker_mode::kFile);
    EXPECT_EQ(rig.status, 0);
  }
}

TEST(LibraryBrowserTest, ALibraryThatCannotBeListedEndsItWithItsStatus) {
  testing::Bytes corrupt = WeatherLibrary();
  corrupt[ReadLe32(corrupt, library_format::kIndexOffsetAt)] ^= 0xFF;
  struct Case {
    const char* name;
    std::string file;  // none: missing
    Status status;
  };
  const Case cases[] = {
      {"not a library", "These are notes, not a library at all.", -1},
      {"a corrupt index", Contents(corrupt), -2},
      {"a missing file", "", 258},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrowserRig rig;
    rig.name = "OTHER.SLB";
    if (!c.file.empty()) rig.Put("C/LIBS/OTHER.SLB", c.file);
    rig.Browse();
    EXPECT_EQ(rig.status, c.status);
    EXPECT_EQ(rig.name, "OTHER.SLB");
    EXPECT_EQ(rig.spec, "");
    EXPECT_EQ(rig.mode, picker_mode::kBrowser);
    EXPECT_EQ(rig.f.machine.RowText(1).substr(0, 7), "LibLoad");
  }
}

TEST(LibraryBrowserTest, ASavedDisplayIsPutBack) {
  BrowserRig rig;
  rig.f.screen.PrintAt(std::string(80 * 25, '+'), 0, 1, 1, 0x07);
  const std::string before = rig.f.machine.ScreenText();
  rig.Keys({kEnterKey});
  rig.Run(rig.f.ui, 1);
  EXPECT_EQ(rig.spec, "RAIN");
  EXPECT_EQ(rig.f.machine.ScreenText(), before);
  EXPECT_TRUE(rig.f.machine.display().cursorHidden());
}

}  // namespace
}  // namespace vocamire
