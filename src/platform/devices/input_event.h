#pragma once

#include <cstdint>

namespace vocamire {

// The bits of the BIOS shift state that a host reports with a key: the modifiers held.
inline constexpr uint8_t kRightShiftHeld = 0x01;
inline constexpr uint8_t kLeftShiftHeld = 0x02;
inline constexpr uint8_t kCtrlHeld = 0x04;
inline constexpr uint8_t kAltHeld = 0x08;
// The lock states, where a host reports them with a key (the window).
inline constexpr uint8_t kScrollLockOn = 0x10;
inline constexpr uint8_t kNumLockOn = 0x20;
inline constexpr uint8_t kCapsLockOn = 0x40;

// One keyboard event as the PC would see it: the scan code and the character the BIOS keyboard
// service gives for the key with the modifiers held (0 for keys without one; Ctrl+Left is 0x73,
// F12 0x86, Alt+X 0x2D with character 0). A release carries the key's own set-1 code.
//
// A pasted character comes as the key that types it (no modifiers held), marked with the
// number of its paste: pasted text is for a text field alone (Keyboard::TakePastedText), and a
// field can drop what is left of one paste.
struct KeyEvent {
  uint8_t scanCode = 0;
  uint8_t charCode = 0;
  bool released = false;   // a release: only the window and some terminals report these
  uint8_t shiftFlags = 0;  // kLeftShiftHeld | kCtrlHeld ...: what was held with the key
  uint16_t paste = 0;      // 0: typed; otherwise the number of the paste it came in
};

// Shift, Ctrl, Alt and the three locks, by their set-1 make codes: the BIOS keeps these in
// its shift flags, never in its buffer.
inline bool IsShiftKey(uint8_t scanCode) {
  switch (scanCode) {
    case 0x1D:  // Ctrl
    case 0x2A:  // left Shift
    case 0x36:  // right Shift
    case 0x38:  // Alt
    case 0x3A:  // Caps Lock
    case 0x45:  // Num Lock
    case 0x46:  // Scroll Lock
      return true;
    default:
      return false;
  }
}

// Mouse buttons as the mouse driver numbers them in its button-state word.
inline constexpr uint8_t kMouseLeft = 0x01;
inline constexpr uint8_t kMouseRight = 0x02;
inline constexpr uint8_t kMouseMiddle = 0x04;

// One mouse action on the text screen. Positions are text cells, 1-based, as the host reports
// them; the mouse driver turns them into its own coordinates.
struct MouseEvent {
  enum class Action : uint8_t {
    kPress,    // `button` went down
    kRelease,  // `button` went up
    kDrag,     // moved with at least one button held
    kMove,     // moved with no button held
  };
  Action action = Action::kMove;
  uint8_t button = 0;   // the button pressed or released; 0 for moves and drags
  uint8_t buttons = 0;  // the buttons held once the action is done
  int column = 1;
  int row = 1;
  // Where the host knows the pointer finer than by cells (the window): the position in the
  // mouse driver's pixels of the mode shown (640 x 200 for the text screen, the mode's own
  // pixels in a graphics mode); -1 when it does not.
  int x = -1;
  int y = -1;
  bool operator==(const MouseEvent&) const = default;
};

// What the host's input delivers: a key, a mouse action, or the request to end the program
// (SIGINT, SIGTERM, SIGHUP, once the program has asked for orderly interruption). The
// interruption comes as an event so that whatever waits for input (a playback that any key
// stops, a menu) ends at once.
struct InputEvent {
  enum class Kind : uint8_t { kKey, kMouse, kInterrupt };
  Kind kind = Kind::kKey;
  KeyEvent key;      // kKey
  MouseEvent mouse;  // kMouse
  int signal = 0;    // kInterrupt: the signal that asked for the end

  InputEvent() = default;
  // Implicit on purpose: a key or a mouse action is an input event wherever one is taken.
  InputEvent(KeyEvent keyEvent) : kind(Kind::kKey), key(keyEvent) {}
  InputEvent(MouseEvent mouseEvent) : kind(Kind::kMouse), mouse(mouseEvent) {}
  static InputEvent Interrupt(int signalNumber) {
    InputEvent event;
    event.kind = Kind::kInterrupt;
    event.signal = signalNumber;
    return event;
  }

  bool IsKeyPress() const { return kind == Kind::kKey && !key.released; }
};

}  // namespace vocamire
