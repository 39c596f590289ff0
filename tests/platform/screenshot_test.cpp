// Screenshots: the screen written to a file each time the program waits for input, safely and
// only when it changed.
#include "platform/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fakes/temp_dir.h"
#include "platform/devices/test_fonts.h"
#include "platform/headless_machine.h"

namespace vocamire {
namespace {

int gEncoded = 0;

// Writes the picture's size and its first pixel as text: enough to tell pictures apart.
bool TextEncoder(const RasterFrame& frame, std::vector<uint8_t>& bytes, std::string&) {
  ++gEncoded;
  std::ostringstream text;
  text << frame.width << "x" << frame.height << " " << std::hex << frame.At(0, 0) << "\n";
  const std::string s = text.str();
  bytes.assign(s.begin(), s.end());
  return true;
}

bool FailingEncoder(const RasterFrame&, std::vector<uint8_t>&, std::string& error) {
  error = "no encoder today";
  return false;
}

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WaitForInput(HeadlessMachine& machine) {
  machine.keyboard().WaitForHostEvent(machine.clock(), 1'000'000);
}

struct Rig {
  explicit Rig(EmulatedAdapter adapter = EmulatedAdapter::kVga, ImageEncoder encode = &TextEncoder)
      : machine([&] {
          HeadlessMachine::Options options;
          options.adapter = adapter;
          options.fonts = &fonts;
          options.screenshot = {(dir.path() / "shot.png").string(), nullptr, encode};
          return options;
        }()) {}
  testing::TempDir dir;
  FontSet fonts = testing::MarkedFonts();
  HeadlessMachine machine;
};

TEST(ScreenshotTest, EachWaitForInputWritesTheScreenWhenItChanged) {
  Rig rig;
  gEncoded = 0;
  rig.machine.display().SetCursorShape(0x2000);
  WaitForInput(rig.machine);
  EXPECT_EQ(Read(rig.dir.path() / "shot.png"), "720x400 0\n");
  WaitForInput(rig.machine);
  EXPECT_EQ(gEncoded, 1);                   // nothing changed: not written again
  rig.machine.display().page(0)[1] = 0x70;  // the first cell's background grey
  WaitForInput(rig.machine);
  EXPECT_EQ(gEncoded, 2);
  EXPECT_EQ(Read(rig.dir.path() / "shot.png"), "720x400 aaaaaa\n");
  // Through a temporary and a rename: nothing else is left in the folder.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(rig.dir.path())) {
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(ScreenshotTest, TheCgaScreenIsShownWithItsLinesTwice) {
  Rig rig(EmulatedAdapter::kCga);
  WaitForInput(rig.machine);
  EXPECT_EQ(Read(rig.dir.path() / "shot.png"), "640x400 0\n");
  RasterFrame frame{2, 2, {1, 2, 3, 4}};
  ScanDoubleShortScreens(frame);
  EXPECT_EQ(frame, (RasterFrame{2, 4, {1, 2, 1, 2, 3, 4, 3, 4}}));
}

TEST(ScreenshotTest, AFileThatCannotBeWrittenIsANoticeAndIsTriedAgain) {
  Rig rig(EmulatedAdapter::kVga, &FailingEncoder);
  WaitForInput(rig.machine);
  const std::string path = (rig.dir.path() / "shot.png").string();
  ASSERT_EQ(rig.machine.notices().size(), 1u);
  EXPECT_EQ(rig.machine.notices()[0], "cannot write " + path + ": no encoder today");
  EXPECT_FALSE(std::filesystem::exists(path));

  testing::TempDir dir;
  const std::string missing = (dir.path() / "no" / "shot.png").string();
  std::string error;
  EXPECT_FALSE(WriteImageFile(missing, {1, 1, {0}}, &TextEncoder, error));
  EXPECT_EQ(error, "cannot write " + missing + ": No such file or directory");
}

}  // namespace
}  // namespace vocamire
