#pragma once

#include <cstdint>

#include "platform/devices/input_event.h"

namespace vocamire {

// What becomes of the user's input while the screen cannot be shown (a terminal smaller than
// the screen shows only a request to grow). A key or a click then would act on a screen the
// user cannot see: close a message box, answer a question such as an overwrite blind. So it
// is dropped, with a beep that says so. Holding it until the screen is back would not help:
// it would act then on whatever is shown, typed without seeing it all the same.
//
// Interruptions always pass. Key releases pass too: they never act on what is shown, and they
// end what a press began (the editor's key repeat). A mouse button's release passes when its
// press did, so that nothing stays held; a button pressed while the screen was hidden does
// not exist for the program until it is released. Moves and drags of a hidden screen are
// dropped; the next action shown brings the pointer's place.
//
// Pure: handed the event, whether the screen is shown and the time. Single-threaded.
class HiddenScreenInput {
 public:
  enum class Verdict : uint8_t { kPass, kDrop, kDropWithBeep };

  // Beeps come at most this often: a paste into a hidden screen rings once, not per character.
  static constexpr int64_t kBeepGapNs = 250'000'000;

  // What to do with event; a passed mouse action is left without the buttons pressed while
  // the screen was hidden.
  Verdict Judge(InputEvent& event, bool screenShown, int64_t nowNs);

 private:
  Verdict Dropped(bool beep, int64_t nowNs);

  uint8_t hiddenButtons_ = 0;  // pressed while hidden, not released since
  bool beeped_ = false;
  int64_t lastBeepNs_ = 0;
};

}  // namespace vocamire
