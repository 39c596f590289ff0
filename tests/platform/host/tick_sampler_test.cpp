#include "platform/host/tick_sampler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fakes/stepping_clock.h"

namespace vocamire {
namespace {

using std::chrono::seconds;

uint8_t Level(uint64_t i) { return static_cast<uint8_t>((i * 7 / 3 + i / 5) & 1); }

// A line whose level follows the pattern reading after reading; it can fail from a reading on.
struct FakeLine {
  std::atomic<uint64_t> reads{0};
  uint64_t failFrom = UINT64_MAX;
  int Read(bool& level) {
    const uint64_t n = reads.fetch_add(1);
    if (n >= failFrom) return EIO;
    level = Level(n) != 0;
    return 0;
  }
};

class TickSamplerTest : public ::testing::Test {
 protected:
  // The sampler on a clock that steps a microsecond a reading: sampling runs as fast as the
  // host allows, each tick at its exact deadline in the clock's time. The queue is large, so
  // that a test thread held up by a busy host loses nothing.
  TickSampler& Make(size_t queueTicks = 1 << 20, bool realTime = false) {
    sampler_ = std::make_unique<TickSampler>(
        clock_, [this](bool& level) { return line_.Read(level); },
        TickSampler::Options{realTime, queueTicks});
    return *sampler_;
  }
  // Takes count ticks a byte at a time, as the recording engine does.
  std::vector<uint8_t> TakeBytes(TickSampler& sampler, size_t count) {
    std::vector<uint8_t> all;
    std::vector<uint8_t> byte(8);
    for (size_t at = 0; at < count; at += byte.size()) {
      EXPECT_EQ(sampler.Take(byte, seconds(10)), 0) << at;
      all.insert(all.end(), byte.begin(), byte.end());
    }
    return all;
  }
  static std::vector<uint8_t> Pattern(uint64_t from, size_t count) {
    std::vector<uint8_t> levels(count);
    for (size_t i = 0; i < count; ++i) levels[i] = Level(from + i);
    return levels;
  }

  testing::SteppingClock clock_{1000};
  FakeLine line_;
  std::unique_ptr<TickSampler> sampler_;
};

TEST_F(TickSamplerTest, EveryTickIsSampledOnceAndArrivesInOrder) {
  TickSampler& sampler = Make();
  std::vector<uint8_t> byte(8);
  EXPECT_EQ(sampler.Take(byte, seconds(1)), EINVAL) << "not started";
  sampler.Start();
  EXPECT_EQ(TakeBytes(sampler, 40000), Pattern(0, 40000));
  EXPECT_EQ(sampler.missedTicks(), 0u);
  EXPECT_FALSE(sampler.realTimeGranted()) << "not asked for";
}

// Real time is asked for by default; where the host sets no core aside it is not taken, and the
// thread samples as an ordinary one.
TEST_F(TickSamplerTest, WithoutACoreSetAsideRealTimeIsNotTakenAndEveryTickIsSampled) {
  std::ifstream file("/sys/devices/system/cpu/isolated");
  std::string isolated;
  std::getline(file, isolated);
  if (!isolated.empty()) GTEST_SKIP() << "this host sets cores aside: " << isolated;
  TickSampler& sampler = Make(1 << 20, true);
  sampler.Start();
  EXPECT_EQ(TakeBytes(sampler, 4000), Pattern(0, 4000));
  EXPECT_FALSE(sampler.realTimeGranted());
  EXPECT_EQ(sampler.missedTicks(), 0u);
}

// A millisecond's hold-up: the ticks of it are still delivered, one for each period, and
// counted as missed.
TEST_F(TickSamplerTest, TicksSampledLateAreDeliveredAndCounted) {
  TickSampler& sampler = Make();
  clock_.StallAt(5'000'000, 1'000'000);
  sampler.Start();
  EXPECT_EQ(TakeBytes(sampler, 16000), Pattern(0, 16000));
  EXPECT_GE(sampler.missedTicks(), 15u);
  EXPECT_LE(sampler.missedTicks(), 18u);
}

TEST_F(TickSamplerTest, AFailedReadEndsTheSamplingWithItsError) {
  line_.failFrom = 100;
  TickSampler& sampler = Make();
  sampler.Start();
  EXPECT_EQ(TakeBytes(sampler, 96), Pattern(0, 96));
  std::vector<uint8_t> byte(8);
  EXPECT_EQ(sampler.Take(byte, seconds(10)), EIO) << "ticks 96 to 99 only, then the error";
}

// After Stop nothing of the old run is left: the next run starts with the line as it is then.
TEST_F(TickSamplerTest, ARestartForgetsWhatTheLastRunQueued) {
  TickSampler& sampler = Make();
  sampler.Start();
  TakeBytes(sampler, 800);
  sampler.Stop();
  EXPECT_FALSE(sampler.running());
  const uint64_t readsBefore = line_.reads.load();
  // Usually the thread has sampled ahead of what was taken; on a busy host it may not have.
  EXPECT_GE(readsBefore, 800u);
  sampler.Start();
  EXPECT_EQ(TakeBytes(sampler, 80), Pattern(readsBefore, 80));
}

// A program thread that stops taking (held up, or gone) leaves no room: the ticks that find the
// queue full are lost and counted, and the oldest ones stay for it.
TEST_F(TickSamplerTest, TicksWithoutRoomAreCountedLost) {
  TickSampler& sampler = Make(64);
  sampler.Start();
  const auto until = std::chrono::steady_clock::now() + seconds(10);
  while (sampler.missedTicks() == 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GT(sampler.missedTicks(), 0u);
  EXPECT_EQ(TakeBytes(sampler, 8), Pattern(0, 8));
}

}  // namespace
}  // namespace vocamire
