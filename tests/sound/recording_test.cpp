#include "sound/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/digitizer.h"
#include "platform/headless_machine.h"
#include "sound/sample_clock.h"

namespace vocamire {
namespace {

constexpr uint8_t kScanA = 0x1E;
constexpr int64_t kNsPerMs = 1'000'000;

// A digitizer line that follows a pattern of levels tick after tick, in the clock's time.
class PatternPort final : public DigitizerPort {
 public:
  PatternPort(Clock& clock, std::vector<uint8_t> pattern, int failAfterTicks = -1)
      : clock_(clock), pattern_(std::move(pattern)), failAfter_(failAfterTicks) {}
  int PowerOn() override { return 0; }
  void PowerOff() override {}
  bool ReadLevel() override { return pattern_[tick_ % pattern_.size()] != 0; }
  int SampleTicks(std::span<uint8_t> levels) override {
    for (uint8_t& level : levels) {
      if (failAfter_ >= 0 && tick_ >= static_cast<uint64_t>(failAfter_)) return 83;
      level = pattern_[tick_++ % pattern_.size()];
      elapsed_ += sample_clock::kDivisor;
    }
    // The clock follows the ticks exactly, as the PC's timer would.
    const int64_t nowNs =
        static_cast<int64_t>(elapsed_ * 1'000'000'000ull / sample_clock::kTimerHz);
    clock_.SleepNs(nowNs - followedNs_);
    followedNs_ = nowNs;
    return 0;
  }

 private:
  Clock& clock_;
  std::vector<uint8_t> pattern_;
  int failAfter_;
  uint64_t tick_ = 0;
  uint64_t elapsed_ = 0;
  int64_t followedNs_ = 0;
};

class RecordingTest : public ::testing::Test {
 protected:
  void Bind(std::vector<uint8_t> pattern, int failAfterTicks = -1) {
    machine.digitizer().Bind(
        1, std::make_unique<PatternPort>(machine.clock(), std::move(pattern), failAfterTicks));
  }
  HeadlessMachine machine;
  std::vector<uint8_t> area = std::vector<uint8_t>(65536, 0xEE);
  uint16_t length = 7;
  Status status = 99;
};

TEST_F(RecordingTest, AKeyTenMillisecondsInStoresTheWholeBytesBeforeIt) {
  Bind({1, 0, 1, 1, 0, 0, 1, 0});
  machine.PressKeyAt(10 * kNsPerMs, kScanA, 'a');
  RecordSound(machine, length, 1, area, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(length, 20);  // about 165 samples: 20 whole bytes, the rest dropped
  for (int i = 0; i < 20; ++i) EXPECT_EQ(area[i], 0xB2) << "byte " << i;  // first sample in bit 7
  // The key that stopped it reached the buffer, and one key (the oldest: it) was taken out.
  EXPECT_FALSE(machine.keyboard().HasKey());
}

TEST_F(RecordingTest, LeftToRunItFillsTheWholeAreaIn31637Seconds) {
  Bind({1});
  RecordSound(machine, length, 1, area, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(length, 65535);
  EXPECT_TRUE(std::all_of(area.begin(), area.end(), [](uint8_t b) { return b == 0xFF; }));
  EXPECT_NEAR(static_cast<double>(machine.clock().NowNs()) / 1e9, 31.637, 0.001);
}

TEST_F(RecordingTest, APortOutsideOneToFourRecordsNothing) {
  Bind({1});
  for (int port : {0, 5, 256 + 5, -1}) {
    SCOPED_TRACE("port " + std::to_string(port));
    length = 7;
    RecordSound(machine, length, port, area, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(machine.clock().NowNs(), 0);
  }
  // Only the low 8 bits count: 257 is port 1.
  machine.PressKeyAt(1 * kNsPerMs, kScanA, 'a');
  RecordSound(machine, length, 257, area, status);
  EXPECT_EQ(status, 0);
}

TEST_F(RecordingTest, AReleaseStopsItAndAWaitingKeyDoesNot) {
  Bind({0});
  machine.PressKeyAt(0, 0x1F, 's');  // typed before: waits in the buffer
  machine.keyboard().HasKey();
  machine.keys().Add(5 * kNsPerMs, KeyEvent{kScanA, 0, true});  // a release
  machine.keyboard().shiftState = 0x0004;
  RecordSound(machine, length, 1, area, status);
  EXPECT_EQ(length, 10);  // 82 samples: 10 whole bytes
  EXPECT_EQ(area[0], 0x00);
  EXPECT_EQ(machine.keyboard().shiftState, 0x0004);
  EXPECT_FALSE(machine.keyboard().HasKey());  // the oldest (the waiting 's') was taken
}

TEST_F(RecordingTest, KeysBeyondTheOneTakenStayInTheBuffer) {
  Bind({0});
  machine.PressKeyAt(0, 0x1F, 's');
  machine.keyboard().HasKey();
  machine.PressKeyAt(3 * kNsPerMs, kScanA, 'a');
  RecordSound(machine, length, 1, area, status);
  ASSERT_TRUE(machine.keyboard().HasKey());
  EXPECT_EQ(machine.keyboard().ReadKey().scanCode, kScanA);  // the key that stopped it
}

TEST_F(RecordingTest, SourcesThatFailOrAreMissingGiveAStatus) {
  RecordSound(machine, length, 2, area, status);  // the headless machine's idle port records
  EXPECT_EQ(status, 0);
  EXPECT_EQ(area[100], 0x00);
  machine.digitizer().Bind(3, nullptr);
  RecordSound(machine, length, 3, area, status);
  EXPECT_EQ(status, 256 + 2);
  Bind({1}, 100);
  RecordSound(machine, length, 1, area, status);
  EXPECT_EQ(status, 256 + 83);
  EXPECT_EQ(length, 12);  // the whole bytes it delivered
}

TEST_F(RecordingTest, AnInterruptionStopsItLikeAKey) {
  Bind({1});
  machine.keys().Add(2 * kNsPerMs, InputEvent::Interrupt(2));
  RecordSound(machine, length, 1, area, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(length, 4);  // 33 samples: 4 whole bytes
}

}  // namespace
}  // namespace vocamire
