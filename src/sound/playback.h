#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace vocamire {

class Machine;

// The playback engine: drives the speaker's data line directly, one sample per sample-clock
// tick, from a SoundImage. The tick handler's state machine (position, current byte, bit
// counter, end, stop flag) is run a few milliseconds ahead of the audio device; between
// bursts of ticks the key handler looks at the host keyboard.
//
// Key-stop mode and the key-pressed flag persist between calls; everything else lives for one
// playback. Single-threaded: a call blocks until the sound has been heard or a key stopped it.
class Playback {
 public:
  explicit Playback(Machine& machine) : machine_(machine) {}

  // Plays bytes 0 to length inclusive: length + 1 bytes, eight samples each, so length 65535
  // plays a whole 65536-byte area. Bytes the area does not hold play as 0 rather than being
  // read from beyond it.
  void PlaySound(std::span<const uint8_t> area, uint16_t length);

  // The talking clock's variant: exactly length bytes; keys typed meanwhile stay in the
  // keyboard buffer; the shift state is not saved. Length 0 plays nothing.
  void PlayClockSound(std::span<const uint8_t> area, uint16_t length);

  void EnableKeyStop() { keyStop_ = true; }
  void DisableKeyStop() { keyStop_ = false; }
  // 1 when a key ended the most recent playback, else 0.
  void PlaybackKeyPressed(uint16_t& pressed) const { pressed = keyPressed_ ? 1 : 0; }

  // Called about every 50 ms of sound with the samples played so far and the playback's total.
  using ProgressObserver = std::function<void(uint32_t samplesPlayed, uint32_t samplesTotal)>;
  void SetProgressObserver(ProgressObserver observer) { progress_ = std::move(observer); }

 private:
  struct TickState;
  void Run(std::span<const uint8_t> area, uint16_t end, bool clockVariant);

  Machine& machine_;
  bool keyStop_ = false;
  bool keyPressed_ = false;
  ProgressObserver progress_;
};

}  // namespace vocamire
