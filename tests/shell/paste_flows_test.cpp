// Text pasted into the workbench (a terminal's bracketed paste) end to end on the headless
// machine: it types into the field it lands in and never acts beyond it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fakes/test_files.h"
#include "shell/workbench_fixture.h"
#include "sound/tones.h"
#include "ui/key_codes.h"

namespace vocamire {
namespace {

using namespace key_codes;

constexpr uint8_t kS = 0x1F;
constexpr uint8_t kX = 0x2D;

// Letters of the menus, Enter, Esc, Tab and a cursor key's sequence: what would run File eXit,
// answer questions and open menus if a paste were keys.
std::string MenuKeys(size_t length) {
  std::string keys;
  while (keys.size() < length) keys += "fx\r\nYy\tlsp\x1b[Ar ";
  keys.resize(length);
  return keys;
}

class PasteFlowsTest : public testing::WorkbenchFixture {
 protected:
  void FileSave() {
    OpenMenu(kF, 'f');
    Key(kS, 's');
  }
  int Tones(uint16_t divisor) const {
    return static_cast<int>(
        std::count_if(machine->tones().begin(), machine->tones().end(),
                      [&](const Speaker::ToneSpan& span) { return span.divisor == divisor; }));
  }
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "WORK")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  const std::string& Shot(size_t index) const { return machine->captures().at(index); }
  bool MenuBarIn(size_t shot) const {
    return Row(machine->captures().at(shot), 4).find("  File   Library    Playback") == 0;
  }
  const std::string kSound = std::string(3000, '\x5A');
};

// The fault this guards: the name field ended by itself once full, and the rest of the paste
// acted on the menus (a paste ending in "fx" saved, then ran File, eXit).
TEST_F(PasteFlowsTest, APasteIntoFileSavesNameIsCutToTheFieldAndNothingAfterItActs) {
  dir.Write("WORK/HELLO.VMR", kSound);
  const std::string cut = "C:\\WORK\\PASTED_" + std::string(36, 'N') + ".VMR";
  ASSERT_EQ(cut.size(), 55u);  // the field's width
  AfterTheTitle();
  FileSave();
  Paste(cut + MenuKeys(200 - cut.size()));
  const size_t afterPaste = shots - 1;
  // The field is full, and still open: a paste never ends it, the user's Enter does.
  Key(kEnter, 13);
  at += 2'000 * kMs;
  CaptureAt(at);
  const size_t later = shots - 1;
  FileExit();
  EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
  // Every look scripted was taken but the one after the test's own File eXit: the program ran
  // on until then.
  ASSERT_EQ(machine->captures().size(), shots - 1);
  EXPECT_NE(Shot(afterPaste).find("Save Sound File"), std::string::npos) << Shot(afterPaste);
  EXPECT_NE(Shot(afterPaste).find(cut), std::string::npos) << Shot(afterPaste);
  EXPECT_TRUE(MenuBarIn(later)) << Shot(later);
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"HELLO.VMR", cut.substr(8)}));
  EXPECT_EQ(testing::ReadFile(dir.path() / "WORK" / cut.substr(8)), kSound);
  EXPECT_EQ(Tones(tones::kConfirmDivisor), 2);  // the load, and the one save
}

TEST_F(PasteFlowsTest, APasteWhereNoTextIsTakenDoesNothing) {
  PastTheTitle();
  const size_t before = shots - 1;
  Paste(MenuKeys(60));  // at the main menu
  const size_t atMenu = shots - 1;
  OpenMenu(kF, 'f');
  const size_t boxOpen = shots - 1;
  Paste("x\r");  // in the open File menu: no eXit
  const size_t inBox = shots - 1;
  Key(kX, 'x');
  Key(0x31, 'n');  // should it ask to save: nothing to keep
  EXPECT_EQ(Run(), 0) << printed;
  ASSERT_GT(machine->captures().size(), inBox);
  EXPECT_EQ(Shot(atMenu), Shot(before));
  EXPECT_EQ(Shot(inBox), Shot(boxOpen));
  EXPECT_EQ(Tones(tones::kAlertFirstDivisor), 0);  // dropped silently, not refused
}

TEST_F(PasteFlowsTest, APasteEndingInANewlineDoesNotPressEnter) {
  dir.Write("WORK/HELLO.VMR", kSound);
  AfterTheTitle();
  FileSave();
  Paste("C:\\WORK\\SHORT.VMR\r\n");
  const size_t pasted = shots - 1;
  Then([&] { EXPECT_FALSE(std::filesystem::exists(dir.path() / "WORK" / "SHORT.VMR")); });
  Key(kEnter, 13);
  FileExit();
  EXPECT_EQ(Run("HELLO.VMR"), 0) << printed;
  EXPECT_NE(Shot(pasted).find("Save Sound File"), std::string::npos) << Shot(pasted);
  EXPECT_EQ(Cells(Shot(pasted), 13, 19, 18), "C:\\WORK\\SHORT.VMR░");
  EXPECT_EQ(testing::ReadFile(dir.path() / "WORK" / "SHORT.VMR"), kSound);
}

// The file screen's specification field does not end when full: a paste past its end is
// refused with one alert, where each typed key past it still sounds its own.
TEST_F(PasteFlowsTest, APasteIntoAFullFieldBeepsOnceAndTypedKeysStillBeepEach) {
  PastTheTitle();
  OpenMenu(kF, 'f');
  Key(0x26, 'l');  // Load: the file screen, the focus in its specification
  Paste(std::string(200, 'q'));
  const size_t pasted = shots - 1;
  Type("www");
  Key(kEsc, 27);
  FileExit();
  EXPECT_EQ(Run(), 0) << printed;
  EXPECT_EQ(Cells(Shot(pasted), 5, 18, 55), std::string(55, 'Q')) << Shot(pasted);
  EXPECT_EQ(Tones(tones::kAlertFirstDivisor), 1 + 3);
}

}  // namespace
}  // namespace vocamire
