#include "platform/headless_machine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fakes/memory_file_system.h"
#include "platform/digitizer.h"

namespace vocamire {
namespace {

TEST(HeadlessMachineTest, UsesTheFileSystemItIsGiven) {
  auto memory = std::make_unique<testing::MemoryFileSystem>();
  memory->Put("C:\\HELLO.VMR", testing::MemoryFileSystem::Bytes{1, 2, 3});
  testing::MemoryFileSystem* given = memory.get();
  HeadlessMachine::Options options;
  options.files = std::move(memory);
  HeadlessMachine machine(std::move(options));
  EXPECT_EQ(&machine.files(), given);
  DosHandle handle = 0;
  EXPECT_EQ(machine.files().Open("C:\\HELLO.VMR", DosOpenMode::kRead, handle), 0);
}

TEST(HeadlessMachineTest, DefaultsReadNothingFromTheEnvironment) {
  setenv("VOCAMIRE_DRIVE_Q", "/tmp", 1);
  HeadlessMachine machine;
  unsetenv("VOCAMIRE_DRIVE_Q");
  EXPECT_TRUE(machine.files().DriveValid('C'));
  EXPECT_FALSE(machine.files().DriveValid('Q'));
}

TEST(HeadlessMachineTest, ShowsEachNoticeOnce) {
  HeadlessMachine machine;
  machine.Notice("No audio device (none): playing silently.");
  machine.Notice("Something else.");
  machine.Notice("No audio device (none): playing silently.");
  EXPECT_EQ(
      machine.notices(),
      (std::vector<std::string>{"No audio device (none): playing silently.", "Something else."}));
}

TEST(HeadlessMachineTest, IdlePortsReadLowAndSampleInTheTicksTime) {
  HeadlessMachine machine;
  for (int port = 1; port <= 4; ++port) {
    SCOPED_TRACE("port " + std::to_string(port));
    DigitizerPort* source = machine.digitizer().Port(port);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->PowerOn(), 0);
    EXPECT_FALSE(source->ReadLevel());
  }
  std::vector<uint8_t> levels(16572, 1);  // about a second of ticks
  const int64_t before = machine.clock().NowNs();
  EXPECT_EQ(machine.digitizer().Port(1)->SampleTicks(levels), 0);
  EXPECT_EQ(std::count(levels.begin(), levels.end(), 0), 16572);
  EXPECT_NEAR(static_cast<double>(machine.clock().NowNs() - before), 1.000002e9, 1e3);
}

TEST(HeadlessMachineTest, ReadsTheScreenBackAsGlyphsAndAttributes) {
  HeadlessMachine machine;
  auto page = machine.display().page(0);
  const uint8_t row2[] = {0x01, 0xB0, 0x00, 'A', 0xC9, 0xCD, 0xFF};
  for (size_t i = 0; i < sizeof row2; ++i) {
    page[160 + 2 * i] = row2[i];
    page[160 + 2 * i + 1] = static_cast<uint8_t>(0x10 + i);
  }
  page[3998] = 'Z';  // row 25, column 80
  page[3999] = 0x8F;

  // 0x00 shows as a blank; 0xFF is the no-break space, which a snapshot keeps.
  EXPECT_EQ(machine.RowText(2), "☺░ A╔═\u00A0" + std::string(73, ' '));
  EXPECT_EQ(machine.RowText(0), "");
  EXPECT_EQ(machine.RowText(26), "");
  EXPECT_EQ(machine.ScreenText(1, 1, 3, 8), "\n☺░ A╔═\u00A0\n\n");
  EXPECT_EQ(machine.AttributeText(2, 1, 2, 8), "10 11 12 13 14 15 16 07\n");
  // The whole screen: 25 lines, the last one ending in Z.
  const std::string screen = machine.ScreenText();
  EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 25);
  EXPECT_EQ(screen.substr(screen.size() - 81), std::string(79, ' ') + "Z\n");
  EXPECT_EQ(machine.AttributeText().size(), 25u * (80 * 3));
  // A rectangle reaching past the screen is cut to it.
  EXPECT_EQ(machine.ScreenText(25, 79, 30, 90), " Z\n");
  EXPECT_EQ(machine.AttributeText(25, 79, 30, 90), "07 8F\n");

  const HeadlessMachine::AttributeGrid grid = machine.Attributes();
  EXPECT_EQ(grid[1][0], 0x10);
  EXPECT_EQ(grid[1][6], 0x16);
  EXPECT_EQ(grid[24][79], 0x8F);
  EXPECT_EQ(grid[0][0], 0x07);
}

TEST(HeadlessMachineTest, EmulatesTheAdapterItIsGiven) {
  for (EmulatedAdapter adapter :
       {EmulatedAdapter::kMda, EmulatedAdapter::kCga, EmulatedAdapter::kVga}) {
    HeadlessMachine::Options options;
    options.adapter = adapter;
    HeadlessMachine machine(std::move(options));
    EXPECT_EQ(machine.display().adapter(), adapter);
    EXPECT_EQ(machine.display().videoMode(), adapter == EmulatedAdapter::kMda ? 7 : 3);
  }
  EXPECT_EQ(HeadlessMachine().display().adapter(), EmulatedAdapter::kVga);
  EXPECT_TRUE(HeadlessMachine().mouse().present());
  HeadlessMachine::Options noMouse;
  noMouse.mousePresent = false;
  EXPECT_FALSE(HeadlessMachine(std::move(noMouse)).mouse().present());
}

TEST(HeadlessMachineTest, ScriptsMousePressesDragsAndReleasesInCells) {
  HeadlessMachine machine;
  machine.PressMouseAt(10, 3, 4);
  machine.DragMouseAt(20, 5, 6);
  machine.PressMouseAt(30, 5, 6, kMouseRight);
  machine.ReleaseMouseAt(40, 5, 7);
  machine.ReleaseMouseAt(50, 5, 7, kMouseRight);
  machine.DragMouseAt(60, 9, 9);  // nothing held: a move
  machine.ClickMouseAt(70, 1, 1, kMouseLeft, 5);
  using Action = MouseEvent::Action;
  const std::vector<std::pair<int64_t, MouseEvent>> expected = {
      {10, {Action::kPress, kMouseLeft, kMouseLeft, 4, 3}},
      {20, {Action::kDrag, 0, kMouseLeft, 6, 5}},
      {30, {Action::kPress, kMouseRight, kMouseLeft | kMouseRight, 6, 5}},
      {40, {Action::kRelease, kMouseLeft, kMouseRight, 7, 5}},
      {50, {Action::kRelease, kMouseRight, 0, 7, 5}},
      {60, {Action::kMove, 0, 0, 9, 9}},
      {70, {Action::kPress, kMouseLeft, kMouseLeft, 1, 1}},
      {75, {Action::kRelease, kMouseLeft, 0, 1, 1}},
  };
  for (const auto& [atNs, event] : expected) {
    machine.clock().AdvanceToNs(atNs);
    MouseEvent got;
    ASSERT_TRUE(machine.keyboard().NextMouseEvent(got)) << atNs;
    EXPECT_EQ(got, event) << atNs;
    EXPECT_FALSE(machine.keyboard().NextMouseEvent(got)) << atNs;  // nothing early
  }
}

// A source bound to a port replaces what was there; ports outside 1 to 4 are none.
TEST(DigitizerTest, BindsSourcesToPortsOneToFour) {
  class HighPort final : public DigitizerPort {
   public:
    int PowerOn() override { return 0; }
    void PowerOff() override {}
    bool ReadLevel() override { return true; }
    int SampleTicks(std::span<uint8_t> levels) override {
      std::fill(levels.begin(), levels.end(), uint8_t{1});
      return 0;
    }
  };
  Digitizer digitizer;
  EXPECT_EQ(digitizer.Port(2), nullptr);
  digitizer.Bind(2, std::make_unique<HighPort>());
  ASSERT_NE(digitizer.Port(2), nullptr);
  EXPECT_TRUE(digitizer.Port(2)->ReadLevel());
  digitizer.Bind(0, std::make_unique<HighPort>());
  digitizer.Bind(5, std::make_unique<HighPort>());
  for (int port : {-1, 0, 5, 256}) EXPECT_EQ(digitizer.Port(port), nullptr) << port;
}

}  // namespace
}  // namespace vocamire
