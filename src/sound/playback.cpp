#include "sound/playback.h"

#include <algorithm>
#include <array>

#include "platform/audio_sink.h"
#include "platform/clock.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/pc_timer.h"
#include "platform/devices/speaker.h"
#include "platform/machine.h"
#include "sound/sample_clock.h"

namespace vocamire {

namespace {
// Ticks produced per burst: about 1 ms. A real-time sink is filled burst after burst up to its
// lead, then the engine waits (for a key, when key-stop is on) until the queue is down to the
// low-water mark: a wake-up every 10 ms or so, and a key seen the moment it arrives.
constexpr size_t kBurstTicks = 16;
constexpr int64_t kBurstNs = static_cast<int64_t>(kBurstTicks) * pc_timer::kSampleDivisor *
                             1'000'000'000 / pc_timer::kInputHz;
constexpr uint32_t kProgressEverySamples = 828;  // about 50 ms
}  // namespace

// The state the tick handler keeps between ticks.
struct Playback::TickState {
  std::span<const uint8_t> area;
  bool stop = true;
  uint16_t position = 0;
  uint8_t current = 0;
  uint8_t bitCounter = 0;
  uint16_t end = 0;

  uint8_t ByteAt(uint16_t index) const { return index < area.size() ? area[index] : 0; }

  // One tick: the level to put on the line, and the advance to the next bit.
  uint8_t Tick() {
    uint8_t level = static_cast<uint8_t>(current >> 7);
    current = static_cast<uint8_t>(current << 1);
    if (++bitCounter == 8) {
      bitCounter = 0;
      ++position;
      if (position == end) {
        stop = true;
      } else {
        current = ByteAt(position);
      }
    }
    return level;
  }
};

void Playback::PlaySound(std::span<const uint8_t> area, uint16_t length) {
  Run(area, static_cast<uint16_t>(length + 1), false);
}

void Playback::PlayClockSound(std::span<const uint8_t> area, uint16_t length) {
  // An end of 0 would wrap round the whole 64 KiB window, far past the clock's area.
  if (length == 0) return;
  Run(area, length, true);
}

void Playback::Run(std::span<const uint8_t> area, uint16_t end, bool clockVariant) {
  Speaker& speaker = machine_.speaker();
  Keyboard& keyboard = machine_.keyboard();

  const uint8_t savedPort = speaker.ReadPort();
  const uint16_t savedShift = keyboard.shiftState;
  keyPressed_ = false;
  const bool keyStop = keyStop_ && !clockVariant;
  if (keyStop) keyboard.Flush();  // a key waiting before the call does not stop it

  TickState state;
  state.area = area;
  state.position = 0;
  state.current = state.ByteAt(0);
  state.bitCounter = 0;
  state.end = end;
  state.stop = false;

  // end 0 stands for 65536 bytes.
  const uint32_t totalSamples = (end == 0 ? 65536u : end) * sample_clock::kSamplesPerByte;
  uint32_t played = 0;
  uint32_t nextProgress = kProgressEverySamples;

  // An interruption that came before the call ends it before it starts.
  bool interrupted = keyboard.interruptSignal() != 0;
  state.stop = interrupted;
  std::array<uint8_t, kBurstTicks> burst{};
  bool rested = false;
  while (!state.stop) {
    size_t count = 0;
    while (count < burst.size() && !state.stop) burst[count++] = state.Tick();
    speaker.PlayTicks(std::span<const uint8_t>(burst.data(), count));
    played += static_cast<uint32_t>(count);

    // Input is looked at after every burst where time is the sound's own (an offline sink, the
    // headless machine), and after every rest where it is real: the bursts of one refill take
    // microseconds, and each look is a system call.
    if (rested || speaker.QueuedNs() == 0) {
      if (keyStop) {
        InputEvent event;
        while (keyboard.NextHostEvent(event)) {
          if (event.IsKeyPress()) {
            state.stop = true;
            keyPressed_ = true;
          } else if (event.kind == InputEvent::Kind::kInterrupt) {
            state.stop = true;
            interrupted = true;
          }
        }
      } else if (keyboard.interruptSignal() != 0) {  // keys stay in the buffer
        state.stop = true;
        interrupted = true;
      }
    }
    if (progress_ && (played >= nextProgress || state.stop)) {
      progress_(played, totalSamples);
      nextProgress = played + kProgressEverySamples;
    }
    // Full to the lead: rest until the queue is down to the low water, or input comes.
    rested = false;
    const int64_t queued = speaker.QueuedNs();
    if (!state.stop && queued + kBurstNs > kRealTimeLeadNs) {
      keyboard.WaitForHostEvent(machine_.clock(), queued - kRealTimeLowWaterNs);
      rested = true;
    }
  }

  if (keyPressed_ || interrupted) speaker.Cut();  // drop what is queued: silent in milliseconds
  if (keyPressed_) keyboard.Flush();
  // Data line low, channel 2's gate off.
  speaker.WritePort(static_cast<uint8_t>(savedPort & ~0x03));
  if (!keyPressed_ && !interrupted) speaker.Drain();  // return when the last sample is heard
  if (!clockVariant) keyboard.shiftState = savedShift;
}

}  // namespace vocamire
