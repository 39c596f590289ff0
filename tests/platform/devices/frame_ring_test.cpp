#include "platform/devices/frame_ring.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/audio_sink.h"

namespace vocamire {
namespace {

std::vector<float> Ones(size_t n) { return std::vector<float>(n, 1.0f); }

TEST(FrameRingTest, PushStopsAtTheLimitAndPopPadsWithSilence) {
  FrameRing ring(64);
  EXPECT_EQ(ring.Push(Ones(50), 40), 40u);
  EXPECT_EQ(ring.Push(Ones(10), 40), 0u);
  std::vector<float> out(48, -1.0f);
  EXPECT_EQ(ring.Pop(out), 40u);
  EXPECT_EQ(out[39], 1.0f);
  for (size_t i = 40; i < out.size(); ++i) EXPECT_EQ(out[i], 0.0f) << i;
  EXPECT_EQ(ring.Queued(), 0u);
  EXPECT_EQ(ring.taken(), 40u);
}

// The fade starts at what the reader takes next, wherever the ring's end falls, and nothing
// queued after it survives.
TEST(FrameRingTest, DropFadesWhatPlaysNextAndDropsTheRest) {
  for (size_t offset : {0u, 30u, 60u}) {  // 60: the kept frames wrap round the ring's end
    SCOPED_TRACE("reader at " + std::to_string(offset));
    FrameRing ring(64);
    std::vector<float> skip(offset);
    ring.Push(Ones(offset), 64);
    ring.Pop(skip);
    ring.Push(Ones(40), 64);
    ring.Drop(8);
    EXPECT_EQ(ring.Queued(), 8u);
    std::vector<float> out(16);
    ASSERT_EQ(ring.Pop(out), 8u);
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_FLOAT_EQ(out[i], static_cast<float>(7 - i) / 8.0f) << "frame " << i;
    }
  }
}

TEST(FrameRingTest, DropWithLessQueuedThanTheFadeFadesWhatThereIs) {
  FrameRing ring(64);
  ring.Push(Ones(4), 64);
  ring.Drop(96);
  std::vector<float> out(4);
  ASSERT_EQ(ring.Pop(out), 4u);
  EXPECT_FLOAT_EQ(out[0], 0.75f);
  EXPECT_FLOAT_EQ(out[3], 0.0f);
}

TEST(KeyStopFadeTest, OfflineSinkFadesTheLastFramesWrittenAndKeepsThem) {
  MemoryAudioSink sink(48000);
  sink.Write(Ones(200));
  sink.Drop();
  const std::vector<float>& frames = sink.frames();
  ASSERT_EQ(frames.size(), 200u);
  const int fade = KeyStopFadeFrames(48000);
  ASSERT_EQ(fade, 96);
  EXPECT_EQ(frames[200 - 97], 1.0f);
  EXPECT_FLOAT_EQ(frames[200 - 96], 95.0f / 96.0f);
  EXPECT_EQ(frames[199], 0.0f);
}

}  // namespace
}  // namespace vocamire
