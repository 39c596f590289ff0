#include "platform/headless_machine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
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
