#pragma once

#include <cstdint>

#include "platform/devices/input_event.h"

namespace vocamire {

class Keyboard;

// The mouse as its driver keeps it: whether one is there, the buttons held, the pointer's
// position in the driver's pixel coordinates (text cell n spans pixels (n - 1) * 8 to
// n * 8 - 1, both ways), whether the pointer is shown, and press and release counts per
// button. Fed with the host's mouse actions, which the keyboard files aside as they arrive.
// Single-threaded.
class Mouse {
 public:
  // present: a host that has a pointer (a terminal with mouse reporting, a window); without
  // one every query reads no buttons, as with no driver.
  Mouse(Keyboard& keyboard, bool present);

  bool present() const { return present_; }
  // Takes the actions that have arrived into the state (the driver's interrupt).
  void Update();
  // Applies one action (Update's step; the headless machine's script uses it too).
  void Apply(const MouseEvent& event);

  uint8_t buttons() const { return present_ ? buttons_ : 0; }  // kMouseLeft | kMouseRight ...
  int x() const { return x_; }
  int y() const { return y_; }
  int column() const { return x_ / 8 + 1; }  // 1-based text cell
  int row() const { return y_ / 8 + 1; }

  bool shown() const { return shown_; }
  void Show() { shown_ = present_; }
  void Hide() { shown_ = false; }
  // The driver's reset: pointer hidden, counts cleared, pointer to the screen's centre.
  void Reset();

  // Presses and releases of a button (kMouseLeft ...) since the last ask, and where the last
  // one was: the driver's services 5 and 6. Asking clears the count.
  struct ButtonCount {
    int count = 0;
    int x = 0;
    int y = 0;
  };
  ButtonCount TakePresses(uint8_t button);
  ButtonCount TakeReleases(uint8_t button);

 private:
  static int Index(uint8_t button);

  Keyboard& keyboard_;
  bool present_;
  bool shown_ = false;
  uint8_t buttons_ = 0;
  int x_ = 320;
  int y_ = 96;
  ButtonCount presses_[3];
  ButtonCount releases_[3];
};

}  // namespace vocamire
