#include "sound/encoding/encoded_digitizer_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/devices/sample_tick_pacer.h"
#include "platform/headless_machine.h"
#include "sound/encoding/encoded_bit_source.h"
#include "sound/recording.h"

namespace vocamire {
namespace {

constexpr uint8_t kScanA = 0x1E;
constexpr int64_t kNsPerMs = 1'000'000;

// A voiced sound (harmonics of 140 Hz under a rising and falling envelope) with silence before
// and after it.
WavAudio Voice(int rateHz, double seconds, double silenceSeconds) {
  WavAudio audio;
  audio.rateHz = rateHz;
  audio.channels = 1;
  audio.bitsPerSample = 16;
  const auto pad = static_cast<size_t>(silenceSeconds * rateHz);
  const auto n = static_cast<size_t>(seconds * rateHz);
  audio.samples.assign(pad + n + pad, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rateHz;
    double v = 0;
    for (int h = 1; h * 140 < 4000; ++h) v += std::sin(2 * std::numbers::pi * h * 140 * t) / h;
    audio.samples[pad + i] = static_cast<float>(0.3 * std::sin(std::numbers::pi * t / seconds) * v);
  }
  return audio;
}

// The bytes a recording stores: the levels as EncodedBitSource gives them, eight to a byte.
std::vector<uint8_t> ExpectedBytes(const WavAudio& audio, size_t bytes) {
  EncodedBitSource source(audio, EncoderOptions{});
  std::vector<uint8_t> out(bytes);
  for (uint8_t& byte : out) {
    for (int bit = 0; bit < 8; ++bit) byte = static_cast<uint8_t>(byte << 1 | source.NextBit());
  }
  return out;
}

// Whole bytes a recording that starts at the clock's startNs keeps when a key comes at keyNs:
// each byte is handed over when its last tick falls due, and the key is seen after it.
uint16_t BytesBeforeKey(int64_t startNs, int64_t keyNs) {
  VirtualClock clock;
  clock.SleepNs(startNs);
  SampleTickPacer pacer(clock);
  pacer.Start();
  uint16_t bytes = 0;
  while (pacer.DeadlineNs(uint64_t{bytes} * 8 + 7) < keyNs) ++bytes;
  return bytes;
}

WavLoader Loads(WavAudio audio) {
  return [audio](WavAudio& out, std::string&) {
    out = audio;
    return 0;
  };
}

class EncodedDigitizerPortTest : public ::testing::Test {
 protected:
  EncodedDigitizerPort& BindWav(const WavAudio& audio) {
    auto port = std::make_unique<EncodedDigitizerPort>(
        machine.clock(), MakeWavSource(Loads(audio), EncoderOptions{}));
    EncodedDigitizerPort& bound = *port;
    machine.digitizer().Bind(1, std::move(port));
    return bound;
  }
  void Record() {
    status = 99;
    RecordSound(machine, length, 1, area, status);
  }

  HeadlessMachine machine;
  std::vector<uint8_t> area = std::vector<uint8_t>(65536, 0xEE);
  uint16_t length = 0;
  Status status = 99;
};

// The file is heard tick by tick as the live encoder makes it, then the line rests low; a key
// stops the recording after the whole bytes before it.
TEST_F(EncodedDigitizerPortTest, AWavFileRecordsTheEncodersBitsUntilAKey) {
  const WavAudio audio = Voice(22050, 0.25, 0.05);
  EncodedDigitizerPort& port = BindWav(audio);
  ASSERT_EQ(port.PowerOn(), 0);
  const int64_t keyNs = 450 * kNsPerMs;  // past the file's end (0.35 s)
  machine.PressKeyAt(keyNs, kScanA, 'a');
  Record();
  ASSERT_EQ(status, 0) << port.problem();
  ASSERT_EQ(length, BytesBeforeKey(0, keyNs));
  const std::vector<uint8_t> expected = ExpectedBytes(audio, length);
  ASSERT_EQ(std::vector<uint8_t>(area.begin(), area.begin() + length), expected);
  EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](uint8_t b) { return b != 0; }), 100)
      << "the voice is there";
  const size_t fileEndByte = 750;  // 0.35 s and a little
  EXPECT_TRUE(std::all_of(area.begin() + fileEndByte, area.begin() + length, [](uint8_t b) {
    return b == 0;
  })) << "the line low after the file's end";
  EXPECT_EQ(port.missedTicks(), 0u);

  // The next recording hears the file from its start again.
  const int64_t secondStartNs = machine.clock().NowNs();
  machine.PressKeyAt(secondStartNs + 100 * kNsPerMs, kScanA, 'a');
  Record();
  ASSERT_EQ(status, 0);
  ASSERT_EQ(length, BytesBeforeKey(secondStartNs, secondStartNs + 100 * kNsPerMs));
  EXPECT_EQ(std::vector<uint8_t>(area.begin(), area.begin() + length),
            std::vector<uint8_t>(expected.begin(), expected.begin() + length));
}

// The adjustment screen's view: the level of the last tick that has fallen due.
TEST_F(EncodedDigitizerPortTest, TheLineNowIsTheLevelOfTheTickDueNow) {
  const WavAudio audio = Voice(16000, 0.2, 0.02);
  EncodedDigitizerPort& port = BindWav(audio);
  EncodedBitSource reference(audio, EncoderOptions{});
  std::vector<uint8_t> bits(4000);
  for (uint8_t& bit : bits) bit = reference.NextBit();
  EXPECT_EQ(port.ReadLevel(), bits[0] != 0) << "tick 0 falls due as the view starts";
  SampleTickPacer ticks(machine.clock());
  ticks.Start();
  size_t highs = 0;
  for (uint64_t tick : {1u, 2u, 9u, 500u, 501u, 1700u, 1701u, 1702u, 2400u, 3999u}) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    machine.clock().AdvanceToNs(ticks.DeadlineNs(tick));
    const bool level = port.ReadLevel();
    EXPECT_EQ(level, bits[tick] != 0);
    highs += level;
  }
  EXPECT_GT(highs, 0u);
  port.StopSampleTick();
}

// A source that makes its levels at a sixth of real time once its first 60 ms are out.
class SlowSource final : public EncodedDigitizerPort::Source {
 public:
  class Slow final : public EncodedDigitizerPort::Stream {
   public:
    bool Next(std::vector<uint8_t>& levels, std::string&) override {
      if (made_ >= 1000) std::this_thread::sleep_for(std::chrono::milliseconds(60));
      for (int i = 0; i < 166; ++i) levels.push_back(made_++ % 3 == 0);
      return true;
    }

   private:
    uint64_t made_ = 0;
  };
  int Check(std::string&) override { return 0; }
  std::unique_ptr<EncodedDigitizerPort::Stream> Open(int&, std::string&) override {
    return std::make_unique<Slow>();
  }
};

// In real time: levels the producer makes too late are still delivered, in order, and counted;
// levels waiting in the queue are never late, however late the program thread comes for them.
TEST(EncodedDigitizerPortRealTimeTest, LevelsAProducerMadeTooLateAreCountedMissed) {
  SystemClock clock;
  EncodedDigitizerPort port(clock, std::make_unique<SlowSource>());
  ASSERT_EQ(port.PowerOn(), 0);
  std::vector<uint8_t> byte(8);
  uint64_t tick = 0;
  for (int i = 0; i < 250; ++i) {  // 2000 ticks: 120 ms
    ASSERT_EQ(port.SampleTicks(byte), 0);
    for (uint8_t level : byte) ASSERT_EQ(level, tick++ % 3 == 0 ? 1 : 0) << tick;
  }
  port.StopSampleTick();
  // The first 1162 levels were made at once; from about tick 1330 on they came late (the
  // session starts with 829 of them queued, so none before those can be).
  EXPECT_GT(port.missedTicks(), 500u);
  EXPECT_LE(port.missedTicks(), 2000u - 829u);

  const WavAudio audio = Voice(16000, 0.1, 0.0);
  EncodedDigitizerPort ahead(clock, MakeWavSource(Loads(audio), EncoderOptions{}));
  ASSERT_EQ(ahead.PowerOn(), 0);
  for (int i = 0; i < 250; ++i) {
    ASSERT_EQ(ahead.SampleTicks(byte), 0);
    if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a late caller
  }
  EXPECT_EQ(ahead.missedTicks(), 0u);
}

// The capture device the tests' `audio` source opens: 10 ms of noise at a set level each read,
// or a device that fails.
struct FakeCaptureScript {
  float rms = 0.0f;
  int readsBeforeStop = -1;  // -1: never stops
  bool failOpen = false;
};
FakeCaptureScript gCapture;

class FakeCapture final : public AudioCapture {
 public:
  int rateHz() const override { return 48000; }
  bool Read(std::vector<float>& frames, int64_t) override {
    if (gCapture.readsBeforeStop >= 0 && reads_++ >= gCapture.readsBeforeStop) return false;
    for (int i = 0; i < 480; ++i) frames.push_back(gCapture.rms * noise_(random_));
    return true;
  }

 private:
  int reads_ = 0;
  std::mt19937 random_{5};
  std::normal_distribution<float> noise_{0.0f, 1.0f};
};

std::unique_ptr<AudioCapture> OpenFakeCapture(std::string_view name, std::string& error) {
  if (gCapture.failOpen) {
    error = "no device named '" + std::string(name) + "'";
    return nullptr;
  }
  return std::make_unique<FakeCapture>();
}

class CaptureDigitizerPortTest : public EncodedDigitizerPortTest {
 protected:
  void SetUp() override { gCapture = {}; }
  EncodedDigitizerPort& BindCapture(AudioCaptureOpener open, std::string name = {}) {
    auto port = std::make_unique<EncodedDigitizerPort>(
        machine.clock(), MakeCaptureSource(open, std::move(name), EncoderOptions{}));
    EncodedDigitizerPort& bound = *port;
    machine.digitizer().Bind(1, std::move(port));
    return bound;
  }
};

// A quiet room's hiss, before anything louder has come, records as a constant line; a sound
// well above it is coded.
TEST_F(CaptureDigitizerPortTest, SilenceRecordsAsAConstantLevel) {
  struct Case {
    float rms;
    bool constant;
  };
  const Case cases[] = {{0.0f, true}, {0.001f, true}, {0.3f, false}};  // silence, -60 dB, loud
  for (const Case& c : cases) {
    SCOPED_TRACE("rms " + std::to_string(c.rms));
    gCapture.rms = c.rms;
    EncodedDigitizerPort& port = BindCapture(&OpenFakeCapture);
    ASSERT_EQ(port.PowerOn(), 0) << port.problem();
    machine.PressKeyAt(machine.clock().NowNs() + 300 * kNsPerMs, kScanA, 'a');
    Record();
    ASSERT_EQ(status, 0) << port.problem();
    ASSERT_GT(length, 500);
    const bool constant =
        std::all_of(area.begin(), area.begin() + length, [&](uint8_t b) { return b == area[0]; });
    EXPECT_EQ(constant, c.constant);
    if (c.constant) {
      EXPECT_TRUE(area[0] == 0x00 || area[0] == 0xFF);
    }
  }
}

TEST_F(CaptureDigitizerPortTest, ADeviceThatCannotBeOpenedOrStopsFailsAtOnce) {
  EncodedDigitizerPort& none = BindCapture(nullptr);
  EXPECT_EQ(none.PowerOn(), 2);
  EXPECT_EQ(none.problem(), "cannot open the capture device: this program has no audio input");

  gCapture.failOpen = true;
  EncodedDigitizerPort& missing = BindCapture(&OpenFakeCapture, "USB Mic");
  EXPECT_EQ(missing.PowerOn(), 2);
  EXPECT_EQ(missing.problem(), "cannot open USB Mic: no device named 'USB Mic'");
  Record();
  EXPECT_EQ(status, 258);
  EXPECT_FALSE(missing.ReadLevel());

  // Opened, then silent: what came before is kept, and the recording fails with the reason.
  gCapture = {0.3f, 30, false};
  EncodedDigitizerPort& stops = BindCapture(&OpenFakeCapture);
  ASSERT_EQ(stops.PowerOn(), 0);
  const auto start = std::chrono::steady_clock::now();
  length = 0;
  Record();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(status, 256 + 83);
  EXPECT_EQ(stops.problem(), "the capture device stopped sending audio");
  EXPECT_GT(length, 0);
  EXPECT_LE(length, 622);  // at most the 300 ms of audio it sent
}

}  // namespace
}  // namespace vocamire
