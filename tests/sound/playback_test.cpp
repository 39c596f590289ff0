#include "sound/playback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/memory_file_system.h"
#include "platform/devices/display.h"
#include "platform/devices/mouse.h"
#include "platform/digitizer.h"
#include "platform/headless_machine.h"
#include "platform/host/null_audio_sink.h"
#include "sound/sample_clock.h"

namespace vocamire {
namespace {

constexpr uint8_t kScanA = 0x1E;
constexpr int64_t kNsPerMs = 1'000'000;

int64_t TicksIn(int64_t ns) {
  return ns * sample_clock::kTimerHz / sample_clock::kDivisor / 1'000'000'000;
}

// The levels an image should put on the line: MSB first, `bytes` bytes from the area.
std::vector<uint8_t> ExpectedLevels(const std::vector<uint8_t>& area, size_t bytes) {
  std::vector<uint8_t> levels;
  for (size_t i = 0; i < bytes; ++i) {
    for (int bit = 7; bit >= 0; --bit) levels.push_back((area[i] >> bit) & 1);
  }
  return levels;
}

class PlaybackTest : public ::testing::Test {
 protected:
  HeadlessMachine machine;
  Playback playback{machine};
  std::vector<uint8_t> area = std::vector<uint8_t>(65536, 0);
};

TEST_F(PlaybackTest, PlaysLengthPlusOneBytesMostSignificantBitFirst) {
  struct Case {
    uint16_t length;
    size_t samples;
  };
  const Case cases[] = {{0, 8}, {1, 16}, {2, 24}, {1000, 8008}, {65535, 524288}};
  for (size_t i = 0; i < area.size(); ++i) area[i] = static_cast<uint8_t>(i * 37 + (i >> 8));
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    HeadlessMachine fresh;
    Playback engine(fresh);
    engine.PlaySound(area, c.length);
    ASSERT_EQ(fresh.levels().size(), c.samples);
    EXPECT_EQ(fresh.levels(), ExpectedLevels(area, c.length + 1u));
    EXPECT_EQ(fresh.levels().front(), area[0] >> 7);
    EXPECT_EQ(fresh.levels().back(), area[c.length] & 1);
  }
}

TEST_F(PlaybackTest, FullAreaLastsItsExactTimeAndEndsLow) {
  area.assign(area.size(), 0xA5);
  playback.PlaySound(area, 65535);
  // 524288 ticks of 72 counts: 31.637 s.
  const int64_t expectedNs = static_cast<int64_t>(524288) * 72 * 1'000'000'000 / 1193182;
  EXPECT_NEAR(static_cast<double>(machine.clock().NowNs()), static_cast<double>(expectedNs), 1e3);
  EXPECT_FALSE(machine.speaker().line());
  EXPECT_EQ(machine.speaker().ReadPort() & 0x03, 0);
}

TEST_F(PlaybackTest, KeyWaitingBeforeTheCallIsFlushedAndDoesNotStopIt) {
  playback.EnableKeyStop();
  machine.PressKeyAt(0, kScanA, 'a');
  playback.PlaySound(area, 999);
  EXPECT_EQ(machine.levels().size(), 8000u);
  uint16_t pressed = 7;
  playback.PlaybackKeyPressed(pressed);
  EXPECT_EQ(pressed, 0);
  EXPECT_FALSE(machine.keyboard().HasKey());
}

TEST_F(PlaybackTest, KeyPressStopsPromptlyAndIsConsumed) {
  playback.EnableKeyStop();
  machine.PressKeyAt(100 * kNsPerMs, kScanA, 'a');
  playback.PlaySound(area, 65535);
  const int64_t keyTick = TicksIn(100 * kNsPerMs);
  EXPECT_GE(static_cast<int64_t>(machine.levels().size()), keyTick);
  EXPECT_LE(static_cast<int64_t>(machine.levels().size()), keyTick + 32);  // within 2 ms
  uint16_t pressed = 0;
  playback.PlaybackKeyPressed(pressed);
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(machine.keyboard().HasKey());
  EXPECT_FALSE(machine.speaker().line());

  // The flag belongs to the most recent playback only.
  playback.PlaySound(area, 10);
  playback.PlaybackKeyPressed(pressed);
  EXPECT_EQ(pressed, 0);
}

TEST_F(PlaybackTest, KeyReleaseDoesNotStopIt) {
  playback.EnableKeyStop();
  machine.keys().Add(5 * kNsPerMs, KeyEvent{kScanA, 0, true});
  playback.PlaySound(area, 999);
  EXPECT_EQ(machine.levels().size(), 8000u);
}

TEST_F(PlaybackTest, WithoutKeyStopKeysWaitInTheBuffer) {
  machine.PressKeyAt(10 * kNsPerMs, kScanA, 'a');
  playback.PlaySound(area, 999);
  EXPECT_EQ(machine.levels().size(), 8000u);
  uint16_t pressed = 1;
  playback.PlaybackKeyPressed(pressed);
  EXPECT_EQ(pressed, 0);
  ASSERT_TRUE(machine.keyboard().HasKey());
  EXPECT_EQ(machine.keyboard().ReadKey().scanCode, kScanA);
}

// An interruption of the process (SIGINT and the like, as the key source delivers it) ends a
// playback at once, with key-stop on or off, and is no key press; keys typed stay.
TEST_F(PlaybackTest, AnInterruptionStopsItAtOnceAndIsNoKey) {
  for (bool keyStop : {true, false}) {
    SCOPED_TRACE(keyStop ? "key-stop on" : "key-stop off");
    HeadlessMachine fresh;
    Playback engine(fresh);
    if (keyStop) engine.EnableKeyStop();
    if (!keyStop) fresh.PressKeyAt(20 * kNsPerMs, kScanA, 'a');
    fresh.keys().Add(50 * kNsPerMs, InputEvent::Interrupt(2));
    engine.PlaySound(area, 65535);
    EXPECT_GE(static_cast<int64_t>(fresh.levels().size()), TicksIn(50 * kNsPerMs));
    EXPECT_LE(static_cast<int64_t>(fresh.levels().size()), TicksIn(50 * kNsPerMs) + 32);
    uint16_t pressed = 1;
    engine.PlaybackKeyPressed(pressed);
    EXPECT_EQ(pressed, 0);
    if (!keyStop) {
      EXPECT_EQ(fresh.keyboard().ReadKey().scanCode, kScanA);
    }
    // Another playback after it does not start: the program is on its way out.
    const size_t before = fresh.levels().size();
    engine.PlaySound(area, 100);
    EXPECT_EQ(fresh.levels().size(), before);
  }
}

// A machine whose sink keeps real time on a clock of its own, counting how often the engine
// sleeps: time passes only by the engine's waits, as it would for a program on a device.
class RealTimeMachine final : public Machine {
 public:
  class CountingClock final : public Clock {
   public:
    int64_t NowNs() override { return clock.NowNs(); }
    void SleepNs(int64_t durationNs) override {
      ++sleeps;
      clock.SleepNs(durationNs);
    }
    TimeOfDay LocalTimeOfDay() override { return clock.LocalTimeOfDay(); }
    VirtualClock clock;
    int sleeps = 0;
  };

  Clock& clock() override { return clock_; }
  Speaker& speaker() override { return speaker_; }
  Keyboard& keyboard() override { return keyboard_; }
  Digitizer& digitizer() override { return digitizer_; }
  DosFileSystem& files() override { return files_; }
  Display& display() override { return display_; }
  Mouse& mouse() override { return mouse_; }
  void Notice(std::string_view) override {}

  CountingClock clock_;
  NullAudioSink sink_{48000, &clock_};
  Speaker speaker_{sink_, 0.3f};
  ScriptedKeySource keys_{clock_};
  Keyboard keyboard_{keys_};
  Digitizer digitizer_;
  testing::MemoryFileSystem files_;
  Display display_;
  Mouse mouse_{keyboard_, false};
};

// On a real-time sink the engine fills the queue to its lead and then rests until the queue is
// down to the low water: about one wake-up per 10 ms of sound, not one per millisecond. With
// key-stop on, the rests are waits for a key, and a key still stops the sound within a
// millisecond or two of arriving.
TEST_F(PlaybackTest, RestsBetweenRefillsAndStillStopsAtOnce) {
  for (bool keyStop : {false, true}) {
    SCOPED_TRACE(keyStop ? "key-stop on" : "key-stop off");
    RealTimeMachine realTime;
    Playback engine(realTime);
    if (keyStop) engine.EnableKeyStop();
    engine.PlaySound(area, 2071);  // a second of sound
    EXPECT_GE(realTime.clock_.sleeps, 80);
    EXPECT_LE(realTime.clock_.sleeps, 130);
    EXPECT_NEAR(static_cast<double>(realTime.clock_.NowNs()), 1e9, 2e6);
  }
  RealTimeMachine realTime;
  Playback engine(realTime);
  engine.EnableKeyStop();
  realTime.keys_.Add(500 * kNsPerMs, KeyEvent{kScanA, 'a', false});
  engine.PlaySound(area, 65535);
  uint16_t pressed = 0;
  engine.PlaybackKeyPressed(pressed);
  EXPECT_EQ(pressed, 1);
  // Woken by the key, then the 2 ms fade.
  EXPECT_GE(realTime.clock_.NowNs(), 500 * kNsPerMs);
  EXPECT_LE(realTime.clock_.NowNs(), 503 * kNsPerMs);
}

TEST_F(PlaybackTest, ShiftStateIsPutBack) {
  machine.keyboard().shiftState = 0x0003;
  playback.EnableKeyStop();
  machine.PressKeyAt(1 * kNsPerMs, 0x2A, 0);  // left Shift pressed during playback
  playback.PlaySound(area, 999);
  EXPECT_EQ(machine.keyboard().shiftState, 0x0003);
}

TEST_F(PlaybackTest, ClockVariantPlaysExactlyLengthBytes) {
  struct Case {
    uint16_t length;
    size_t samples;
  };
  const Case cases[] = {{0, 0}, {1, 8}, {2, 16}, {500, 4000}};
  area[0] = 0x81;
  area[1] = 0x7E;
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    HeadlessMachine fresh;
    Playback engine(fresh);
    engine.PlayClockSound(area, c.length);
    EXPECT_EQ(fresh.levels(), ExpectedLevels(area, c.length));
    EXPECT_EQ(fresh.levels().size(), c.samples);
  }
}

TEST_F(PlaybackTest, ClockVariantLeavesTypedKeysInTheBuffer) {
  playback.EnableKeyStop();  // the clock never uses it, and it must not matter
  machine.PressKeyAt(2 * kNsPerMs, kScanA, 'a');
  playback.PlayClockSound(area, 200);
  EXPECT_EQ(machine.levels().size(), 1600u);
  ASSERT_TRUE(machine.keyboard().HasKey());
  EXPECT_EQ(machine.keyboard().ReadKey().charCode, 'a');
}

TEST_F(PlaybackTest, ShortAreaPlaysSilenceInsteadOfReadingPastIt) {
  std::vector<uint8_t> small = {0xFF, 0xFF};
  playback.PlaySound(small, 3);
  ASSERT_EQ(machine.levels().size(), 32u);
  EXPECT_EQ(machine.levels()[15], 1);
  EXPECT_EQ(machine.levels()[16], 0);
  EXPECT_EQ(machine.levels()[31], 0);
}

TEST_F(PlaybackTest, ProgressReachesTheTotal) {
  uint32_t lastPlayed = 0;
  uint32_t lastTotal = 0;
  int calls = 0;
  playback.SetProgressObserver([&](uint32_t played, uint32_t total) {
    EXPECT_GE(played, lastPlayed);
    lastPlayed = played;
    lastTotal = total;
    ++calls;
  });
  playback.PlaySound(area, 20000);
  EXPECT_EQ(lastTotal, 20001u * 8);
  EXPECT_EQ(lastPlayed, lastTotal);
  EXPECT_GT(calls, 100);
}

}  // namespace
}  // namespace vocamire
