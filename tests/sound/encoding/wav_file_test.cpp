#include "sound/encoding/wav_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace vocamire {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

struct WavSpec {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rateHz = 22050;
  uint16_t bits = 16;
};

// A WAV file with the given raw sample bytes; extra chunks may go before the format chunk.
std::vector<uint8_t> MakeWav(const WavSpec& spec, const std::vector<uint8_t>& data,
                             const std::vector<uint8_t>& before = {}) {
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  Put32(out, 0);
  PutTag(out, "WAVE");
  out.insert(out.end(), before.begin(), before.end());
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, spec.format);
  Put16(out, spec.channels);
  Put32(out, spec.rateHz);
  uint16_t align = static_cast<uint16_t>(spec.channels * spec.bits / 8);
  Put32(out, spec.rateHz * align);
  Put16(out, align);
  Put16(out, spec.bits);
  PutTag(out, "data");
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  std::memcpy(out.data() + 4, &riff, 4);
  return out;
}

TEST(WavFileTest, DecodesEverySampleFormatToTheSameLevels) {
  // Half scale up, then half scale down, in each format.
  float half = 0.5f;
  uint32_t floatBits;
  std::memcpy(&floatBits, &half, 4);
  float minusHalf = -0.5f;
  uint32_t minusFloatBits;
  std::memcpy(&minusFloatBits, &minusHalf, 4);
  struct Case {
    const char* name;
    WavSpec spec;
    std::vector<uint8_t> data;
  };
  const Case cases[] = {
      {"8-bit", {1, 1, 8000, 8}, {192, 64}},
      {"16-bit", {1, 1, 8000, 16}, {0x00, 0x40, 0x00, 0xC0}},
      {"24-bit", {1, 1, 8000, 24}, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}},
      {"32-bit", {1, 1, 8000, 32}, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}},
      {"float",
       {3, 1, 8000, 32},
       {static_cast<uint8_t>(floatBits), static_cast<uint8_t>(floatBits >> 8),
        static_cast<uint8_t>(floatBits >> 16), static_cast<uint8_t>(floatBits >> 24),
        static_cast<uint8_t>(minusFloatBits), static_cast<uint8_t>(minusFloatBits >> 8),
        static_cast<uint8_t>(minusFloatBits >> 16), static_cast<uint8_t>(minusFloatBits >> 24)}},
      // Stereo: the channels are averaged (1.0 and 0.0 give 0.5).
      {"stereo 16-bit", {1, 2, 8000, 16}, {0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WavAudio audio;
    std::string error;
    ASSERT_TRUE(ParseWav(MakeWav(c.spec, c.data), audio, error)) << error;
    EXPECT_EQ(audio.rateHz, 8000);
    EXPECT_EQ(audio.channels, c.spec.channels);
    ASSERT_EQ(audio.samples.size(), 2u);
    EXPECT_NEAR(audio.samples[0], 0.5f, 1e-4);
    EXPECT_NEAR(audio.samples[1], -0.5f, 1e-4);
  }
}

TEST(WavFileTest, WalksPastOtherChunksAndTheirPadding) {
  // An odd-sized chunk before the format: its pad byte must be skipped.
  std::vector<uint8_t> list;
  PutTag(list, "LIST");
  Put32(list, 3);
  list.insert(list.end(), {'a', 'b', 'c', 0});
  WavAudio audio;
  std::string error;
  ASSERT_TRUE(ParseWav(MakeWav({1, 1, 44100, 16}, {0x00, 0x40}, list), audio, error)) << error;
  EXPECT_EQ(audio.rateHz, 44100);
  ASSERT_EQ(audio.samples.size(), 1u);
  EXPECT_NEAR(audio.samples[0], 0.5f, 1e-4);
}

TEST(WavFileTest, KeepsWhatThereIsOfACutDataChunk) {
  std::vector<uint8_t> wav = MakeWav({1, 1, 8000, 16}, {1, 0, 2, 0, 3, 0, 4, 0});
  wav.resize(wav.size() - 3);  // the last sample and a half are missing
  WavAudio audio;
  std::string error;
  ASSERT_TRUE(ParseWav(wav, audio, error)) << error;
  EXPECT_EQ(audio.samples.size(), 2u);
}

TEST(WavFileTest, RefusesWhatItCannotReadWithAReason) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<uint8_t> noData = MakeWav({1, 1, 8000, 16}, {});
  noData.resize(noData.size() - 8);  // drop the data chunk header
  std::vector<uint8_t> shortFormat = MakeWav({1, 1, 8000, 16}, {0, 0});
  shortFormat[16] = 12;  // format chunk size
  const Case cases[] = {
      {"empty", {}, "not a WAV file"},
      {"other RIFF", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a WAV file"},
      {"compressed", MakeWav({2, 1, 8000, 4}, {0, 0}), "not PCM"},
      {"12-bit", MakeWav({1, 1, 8000, 12}, {0, 0}), "unsupported sample size"},
      {"no channels", MakeWav({1, 0, 8000, 16}, {0, 0}), "channel count"},
      {"rate 0", MakeWav({1, 1, 0, 16}, {0, 0}), "sample rate"},
      {"no data", noData, "no data chunk"},
      {"short format", shortFormat, "too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WavAudio audio;
    audio.rateHz = 1234;
    std::string error;
    EXPECT_FALSE(ParseWav(c.bytes, audio, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(audio.rateHz, 1234) << "a failed parse leaves the audio alone";
  }
}

// A WAV written into a pipe cannot have its sizes put right at the end: the data chunk claims
// 0xFFFFFFFF bytes, "to the end of the file", and none of it is missing.
TEST(WavFileTest, ADataSizeOfAllOnesReachesToTheEndOfTheFile) {
  std::vector<uint8_t> wav = MakeWav({1, 1, 22050, 16}, std::vector<uint8_t>(40, 0x11));
  std::memset(wav.data() + 4, 0xFF, 4);            // the RIFF size
  std::memset(wav.data() + 12 + 24 + 4, 0xFF, 4);  // the data size
  WavAudio audio;
  std::string error;
  ASSERT_TRUE(ParseWav(wav, audio, error)) << error;
  EXPECT_EQ(audio.samples.size(), 20u);
  EXPECT_EQ(audio.missingDataBytes, 0u);
}

TEST(WavFileTest, SurvivesEveryTruncationOfAValidFile) {
  std::vector<uint8_t> wav = MakeWav({1, 2, 22050, 24}, std::vector<uint8_t>(60, 0x11));
  for (size_t size = 0; size <= wav.size(); ++size) {
    std::vector<uint8_t> cut(wav.begin(), wav.begin() + static_cast<std::ptrdiff_t>(size));
    WavAudio audio;
    std::string error;
    if (ParseWav(cut, audio, error)) {
      EXPECT_LE(audio.samples.size(), 10u);
      // Only the data chunk, the last, can be cut short and still parse.
      EXPECT_EQ(audio.missingDataBytes, wav.size() - size);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
}  // namespace vocamire
