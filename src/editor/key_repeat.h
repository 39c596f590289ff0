#pragma once

#include <cstdint>

#include "platform/devices/keyboard.h"

namespace vocamire {

class Clock;

// The manual editor's key repeat accelerator: while a key is held it repeats faster than the
// keyboard's own repeat, so that the cursor and the window move briskly. With the speed value
// v (the editor uses 9): above 4, v - 3 keys at a time and no wait between repeats; 4 or less,
// one key and 4 - v ticks between repeats. A repeat starts 5 timer ticks (of 54.9 ms) after
// the key went down, and the keys are stored only when the keyboard buffer is empty, so a
// slow reader is never flooded: with 9, about 6 keys every 55 ms.
//
// Where the host reports key releases (a window, a terminal with the kitty protocol), a held
// key is what it is on the PC: from its press to any release (or a shift key), the host's own
// repeats taken back out of the buffer. Where a terminal reports presses only, a key is taken
// as held once the host's own repeat shows it: the same key again, kMinHostRepeatGapNs to
// kHostRepeatGapNs after the one before, and no sooner than the initial delay after the
// press (keys that come in a burst were typed or pasted, and each of them counts). It is
// taken as released when that repeat stops for twice its interval (at least
// kMinReleaseGapNs).
//
// Installed on the keyboard while it lives (as the PC hooks the keyboard and timer
// interrupts); a second accelerator on a keyboard that has a hook installs nothing.
class KeyRepeatAccelerator final : public KeyboardHook {
 public:
  static constexpr int kEditorSpeed = 9;
  static constexpr int kInitialDelayTicks = 5;
  static constexpr int64_t kTickNs = 54'925'439;  // 65536 / 1193182 s: the system tick
  // The longest gap between two of the host's repeats that marks a key as held: a repeat of
  // 18 a second or more (desktops repeat 25 to 33 times a second), and quicker than a person
  // taps a key. A host that repeats more slowly keeps its own repeat.
  static constexpr int64_t kHostRepeatGapNs = 55'000'000;
  static constexpr int64_t kMinHostRepeatGapNs = 10'000'000;
  static constexpr int64_t kMinReleaseGapNs = 60'000'000;
  // A press of the same key after this long starts a new hold, not the host's first repeat.
  static constexpr int64_t kNewPressGapNs = 1'000'000'000;

  KeyRepeatAccelerator(Keyboard& keyboard, Clock& clock, int speed = kEditorSpeed);
  ~KeyRepeatAccelerator() override;
  KeyRepeatAccelerator(const KeyRepeatAccelerator&) = delete;
  KeyRepeatAccelerator& operator=(const KeyRepeatAccelerator&) = delete;

  bool installed() const { return installed_; }
  int keysPerRepeat() const { return perTick_; }
  int ticksBetweenRepeats() const { return waitTicks_; }

  void KeyFiled(Keyboard& keyboard, const KeyEvent& key, bool stored) override;
  void Looked(Keyboard& keyboard) override;

 private:
  void Stop();
  void OneTick(Keyboard& keyboard);

  Keyboard& keyboard_;
  Clock& clock_;
  bool installed_ = false;
  int perTick_ = 1;
  int waitTicks_ = 0;
  bool releasesReported_ = false;  // the host has sent a release: it reports them all

  KeyEvent key_;  // the key last pressed
  bool haveKey_ = false;
  bool armed_ = false;      // the accelerator repeats key_
  int64_t pressNs_ = 0;     // when key_ went down
  int64_t lastSeenNs_ = 0;  // when key_ last arrived (terminals: its host repeat)
  int64_t hostGapNs_ = 0;   // the host's repeat interval, as last seen
  int64_t nextTickNs_ = 0;
  int delayTicks_ = 0;
  int waitLeft_ = 0;
};

}  // namespace vocamire
