#include "platform/host/null_audio_sink.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"

namespace vocamire {
namespace {

constexpr int64_t kMs = 1'000'000;

class NullAudioSinkTest : public ::testing::Test {
 protected:
  void WriteMs(int ms) { sink.Write(std::vector<float>(static_cast<size_t>(48 * ms), 0.0f)); }

  VirtualClock clock;
  NullAudioSink sink{48000, &clock};
};

TEST_F(NullAudioSinkTest, WriteKeepsOnlyAShortLeadAndDrainWaitsForTheRest) {
  for (int i = 0; i < 100; ++i) WriteMs(10);
  // A second written: past the 15 ms lead a write sleeps down to the 5 ms low water, so the
  // clock is behind what was written by 5 to 15 ms.
  EXPECT_GE(clock.NowNs(), 1000 * kMs - 15 * kMs);
  EXPECT_LE(clock.NowNs(), 1000 * kMs - 5 * kMs);
  sink.Drain();
  EXPECT_EQ(clock.NowNs(), 1000 * kMs);
  sink.Drain();
  EXPECT_EQ(clock.NowNs(), 1000 * kMs);
}

TEST_F(NullAudioSinkTest, DropForgetsWhatIsQueued) {
  WriteMs(100);
  int64_t atDrop = clock.NowNs();
  sink.Drop();
  sink.Drain();
  EXPECT_EQ(clock.NowNs(), atDrop);
}

TEST_F(NullAudioSinkTest, APauseIsSilenceNotTimeToCatchUp) {
  WriteMs(100);
  sink.Drain();
  clock.SleepNs(5000 * kMs);  // the program sat in a menu
  int64_t start = clock.NowNs();
  WriteMs(100);
  sink.Drain();
  EXPECT_EQ(clock.NowNs() - start, 100 * kMs);
}

}  // namespace
}  // namespace vocamire
