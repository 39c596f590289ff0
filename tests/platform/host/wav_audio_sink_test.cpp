#include "platform/host/wav_audio_sink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"
#include "platform/clock.h"

namespace vocamire {
namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                     b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

void ExpectHeader(const std::vector<uint8_t>& file, uint32_t rateHz, uint32_t frames) {
  ASSERT_GE(file.size(), 44u);
  EXPECT_EQ(Tag(file, 0), "RIFF");
  EXPECT_EQ(Le32(file, 4), 36 + 2 * frames);
  EXPECT_EQ(Tag(file, 8), "WAVE");
  EXPECT_EQ(Tag(file, 12), "fmt ");
  EXPECT_EQ(Le32(file, 16), 16u);
  EXPECT_EQ(Le16(file, 20), 1);  // PCM
  EXPECT_EQ(Le16(file, 22), 1);  // mono
  EXPECT_EQ(Le32(file, 24), rateHz);
  EXPECT_EQ(Le32(file, 28), rateHz * 2);
  EXPECT_EQ(Le16(file, 32), 2);
  EXPECT_EQ(Le16(file, 34), 16);
  EXPECT_EQ(Tag(file, 36), "data");
  EXPECT_EQ(Le32(file, 40), 2 * frames);
  EXPECT_EQ(file.size(), 44u + 2 * frames);
}

TEST(WavAudioSinkTest, WritesSixteenBitMonoThatReadsBack) {
  testing::TempDir dir;
  const auto path = dir.path() / "out.wav";
  struct Case {
    float value;
    int16_t expected;
  };
  const Case cases[] = {
      {0.0f, 0},
      {1.0f, 32767},
      {-1.0f, -32767},
      {0.5f, 16384},
      {-0.25f, -8192},
      {2.0f, 32767},    // clipped
      {-3.0f, -32767},  // clipped
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  std::vector<float> frames;
  for (const Case& c : cases) frames.push_back(c.value);
  {
    std::string error;
    auto sink = WavAudioSink::Create(path.string(), 22050, nullptr, error);
    ASSERT_NE(sink, nullptr) << error;
    EXPECT_EQ(sink->rateHz(), 22050);
    sink->Write(frames);
    sink->Write(frames);
    EXPECT_EQ(sink->framesWritten(), 2 * frames.size());
  }
  std::vector<uint8_t> file = ReadAll(path);
  ExpectHeader(file, 22050, static_cast<uint32_t>(2 * frames.size()));
  for (size_t i = 0; i < 2 * frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(static_cast<int16_t>(Le16(file, 44 + 2 * i)), cases[i % frames.size()].expected);
  }
}

TEST(WavAudioSinkTest, DrainLeavesAReadableFileWhileTheSinkLives) {
  testing::TempDir dir;
  const auto path = dir.path() / "live.wav";
  std::string error;
  auto sink = WavAudioSink::Create(path.string(), 48000, nullptr, error);
  ASSERT_NE(sink, nullptr) << error;
  ExpectHeader(ReadAll(path), 48000, 0);
  sink->Write(std::vector<float>(4800, 0.25f));
  sink->Drain();
  ExpectHeader(ReadAll(path), 48000, 4800);
  sink->Write(std::vector<float>(100, 0.25f));
  EXPECT_TRUE(sink->Close(error)) << error;
  ExpectHeader(ReadAll(path), 48000, 4900);
}

TEST(WavAudioSinkTest, FailuresAreReportedWithTheFileName) {
  testing::TempDir dir;
  struct Case {
    std::string path;
    const char* expected;
  };
  const Case cases[] = {
      {(dir.path() / "no" / "such" / "dir.wav").string(), "Cannot create WAV file "},
      {dir.path().string(), "Cannot create WAV file "},  // a folder
      {"/dev/full", "Cannot write WAV file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.path == "/dev/full" && !std::filesystem::exists(c.path)) continue;
    std::string error;
    EXPECT_EQ(WavAudioSink::Create(c.path, 48000, nullptr, error), nullptr);
    EXPECT_EQ(error.rfind(std::string(c.expected) + c.path + ": ", 0), 0u) << error;
  }
}

TEST(WavAudioSinkTest, KeyStopFadesTheLastFramesInTheFile) {
  testing::TempDir dir;
  const auto path = dir.path() / "cut.wav";
  {
    std::string error;
    auto sink = WavAudioSink::Create(path.string(), 48000, nullptr, error);
    ASSERT_NE(sink, nullptr) << error;
    sink->Write(std::vector<float>(200, 1.0f));
    sink->Drop();
    sink->Write(std::vector<float>(10, 0.0f));
  }
  const std::vector<uint8_t> file = ReadAll(path);
  ExpectHeader(file, 48000, 210);
  auto sample = [&](size_t frame) { return static_cast<int16_t>(Le16(file, 44 + 2 * frame)); };
  EXPECT_EQ(sample(103), 32767);  // before the fade
  EXPECT_EQ(sample(104), 32426);  // 95/96 of full scale: the fade's first step
  EXPECT_EQ(sample(152), 16042);  // half way down
  EXPECT_EQ(sample(199), 0);      // silent at its end
  EXPECT_EQ(sample(205), 0);
}

TEST(WavAudioSinkTest, KeepsRealTimeByTheClockWhenGivenOne) {
  testing::TempDir dir;
  VirtualClock clock;
  std::string error;
  auto sink = WavAudioSink::Create((dir.path() / "paced.wav").string(), 48000, &clock, error);
  ASSERT_NE(sink, nullptr) << error;
  for (int i = 0; i < 50; ++i) sink->Write(std::vector<float>(480, 0.0f));
  EXPECT_LE(clock.NowNs(), 500'000'000 - 5'000'000);
  EXPECT_GE(clock.NowNs(), 500'000'000 - 15'000'000);
  sink->Drain();
  EXPECT_EQ(clock.NowNs(), 500'000'000);
  sink->Drop();  // a file keeps what it was given
  EXPECT_EQ(sink->framesWritten(), 24000u);
}

}  // namespace
}  // namespace vocamire
