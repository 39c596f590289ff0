#include "editor/key_repeat.h"

#include <algorithm>

#include "platform/clock.h"

namespace vocamire {

namespace {

// Ticks the accelerator catches up on at one look after a long time without one; each tick
// stores only into an empty buffer, so more would change nothing.
constexpr int64_t kMostTicksAtOnce = 8;

}  // namespace

KeyRepeatAccelerator::KeyRepeatAccelerator(Keyboard& keyboard, Clock& clock, int speed)
    : keyboard_(keyboard), clock_(clock) {
  if (speed > 4) {
    perTick_ = speed - 3;
    waitTicks_ = 0;
  } else {
    perTick_ = 1;
    waitTicks_ = 4 - speed;
  }
  if (keyboard_.hook() == nullptr) {
    keyboard_.SetHook(this);
    installed_ = true;
  }
}

KeyRepeatAccelerator::~KeyRepeatAccelerator() {
  if (installed_ && keyboard_.hook() == this) keyboard_.SetHook(nullptr);
}

void KeyRepeatAccelerator::Stop() {
  armed_ = false;
  haveKey_ = false;
}

void KeyRepeatAccelerator::KeyFiled(Keyboard& keyboard, const KeyEvent& key, bool stored) {
  const int64_t now = clock_.NowNs();
  if (key.released) releasesReported_ = true;
  if (!stored) {
    // No new key: a release or a shift key ends the repeat (a key a full buffer dropped
    // changes nothing).
    if (key.released || IsShiftKey(key.scanCode)) Stop();
    return;
  }
  const bool same = haveKey_ && key.scanCode == key_.scanCode && key.charCode == key_.charCode;
  if (same && armed_) {
    // The host's own repeat: only the accelerator repeats.
    keyboard.TakeBackNewestKey();
    hostGapNs_ = now - lastSeenNs_;
    lastSeenNs_ = now;
    return;
  }
  if (releasesReported_) {
    // A new key (after a release, the same one again is new too) repeats after the delay.
    key_ = key;
    haveKey_ = true;
    armed_ = true;
    pressNs_ = now;
    lastSeenNs_ = now;
    delayTicks_ = kInitialDelayTicks;
    waitLeft_ = 0;
    nextTickNs_ = now + kTickNs;
    return;
  }
  const int64_t gap = now - lastSeenNs_;
  if (same && gap >= kMinHostRepeatGapNs && gap <= kHostRepeatGapNs &&
      now - pressNs_ >= kInitialDelayTicks * kTickNs) {
    // The host repeats it, so it is held, and for longer than the initial delay: repeat it
    // from the next tick on.
    keyboard.TakeBackNewestKey();
    armed_ = true;
    hostGapNs_ = gap;
    lastSeenNs_ = now;
    delayTicks_ = 0;
    waitLeft_ = 0;
    nextTickNs_ = now;
    return;
  }
  if (!same || gap > kNewPressGapNs) pressNs_ = now;
  key_ = key;
  haveKey_ = true;
  lastSeenNs_ = now;
}

void KeyRepeatAccelerator::OneTick(Keyboard& keyboard) {
  if (delayTicks_ > 0) {
    --delayTicks_;
    return;
  }
  if (waitLeft_ > 0) {
    --waitLeft_;
    return;
  }
  if (keyboard.waitingKeys() != 0) return;
  for (int i = 0; i < perTick_; ++i) keyboard.StoreKey(key_);
  waitLeft_ = waitTicks_;
}

void KeyRepeatAccelerator::Looked(Keyboard& keyboard) {
  if (!armed_) return;
  const int64_t now = clock_.NowNs();
  if (!releasesReported_ && now - lastSeenNs_ > std::max(kMinReleaseGapNs, 2 * hostGapNs_)) {
    Stop();  // the host stopped repeating it: let go
    return;
  }
  if (now - nextTickNs_ > kMostTicksAtOnce * kTickNs)
    nextTickNs_ = now - kMostTicksAtOnce * kTickNs;
  while (now >= nextTickNs_) {
    OneTick(keyboard);
    nextTickNs_ += kTickNs;
  }
}

}  // namespace vocamire
