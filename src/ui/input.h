#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ui/mouse_layer.h"

namespace vocamire {

class Machine;

// The shared input variables: written by the one keyboard and mouse poll, read by every
// screen. They keep their last values between polls.
struct InputVariables {
  // The waiting key's scan code (0 when none); while a mouse button is down, the pointer's
  // column (or x) instead.
  uint16_t scanCode = 0;
  // The waiting key's character (0 for keys without one and for the 0xE0 of the additional
  // cursor keys); while a mouse button is down, the pointer's row (or y) instead.
  uint16_t charCode = 0;
  uint16_t shiftState = 0;    // the BIOS shift flags: bit 0 right Shift ... 7 Insert lock
  uint16_t leftButton = 0;    // 1 while the left button is down
  uint16_t rightButton = 0;   // 2 while the right button is down
  uint16_t mouseButtons = 0;  // the driver's button bits
  // Where the pointer was, in pixels, when the poll last found a button down (with the cells
  // in scanCode and charCode: a graphics screen's click at pixel precision).
  uint16_t mouseX = 0;
  uint16_t mouseY = 0;
  int16_t mousePresent = 0;  // -1 when a driver answered the reset
  uint16_t mouseButtonCount = 0;
  // The paste the waiting key came in (KeyEvent::paste), 0 for a typed key or none. Only a
  // text field (TextEntry) ever sees one.
  uint16_t paste = 0;
};

// Whether the poll gives the pointer's position in text cells or in pixels.
enum class PositionForm : uint8_t { kTextCells, kPixels };

// Keyboard and mouse input for the screens: the poll, the reads and waits over the BIOS
// keyboard buffer, and the mouse layer. The program makes one and every screen uses it.
//
// Waiting never spins: between looks a wait rests on the keyboard (Keyboard::WaitForHostEvent),
// so that it wakes the moment the user acts and a presenter shows the screen meanwhile. An
// interruption (SIGINT, SIGTERM, SIGHUP) ends every wait: WaitKey then reports Esc (scanCode
// 0x01, charCode 27, no buttons), the key that backs out of every screen, so that the program
// winds down through its own paths; interrupted() tells the two apart. Single-threaded.
class Input {
 public:
  // How long a wait rests between two looks at most: long enough to cost nothing, short
  // enough that a change only the poll sees (the shift keys) shows soon.
  static constexpr int64_t kRestNs = 50'000'000;

  explicit Input(Machine& machine);

  InputVariables& variables() { return variables_; }
  const InputVariables& variables() const { return variables_; }
  MouseLayer& mouse() { return mouse_; }

  // One look at the keyboard and the mouse, the key left in the buffer. A waiting key sets
  // scanCode and charCode (an all-zero key is Ctrl+Break, 0x46) and the buttons then read 0.
  // With no key waiting and a mouse driver present, the buttons come from the driver, and a
  // button down puts the pointer's column (x) in scanCode and its row (y) in charCode.
  void PollInput(PositionForm form = PositionForm::kTextCells);
  // PollInput, then, when no button is down and a key is waiting, takes it out of the buffer
  // into keyText: its character, or for a key without one a 0 and the scan code (the BIOS's
  // two bytes). Keypad Enter (character 13 with scan code 0xE0) is reported as 0x1C. keyText
  // is empty when nothing was taken.
  void ReadInput(std::string& keyText);
  // Shows the pointer, waits for a key or a click (a right button is Esc, 0x01; a left click
  // ends it with the pointer's column and row and leftButton 1), takes a waiting key out of
  // the buffer, and hides the pointer. F11 and F12 are taken and do not end the wait.
  void WaitKey();
  // Polls until no mouse button is down (or a key is waiting, which reads the buttons as 0).
  void WaitMouseRelease();
  // Rests between two looks of a wait of the caller's own: until the user acts, kRestNs at
  // most.
  void Rest();

  // The signal of the interruption that ended a wait, 0 while there has been none.
  int interrupted();

  // A text field's answer to a pasted character it cannot take (the field is full, or takes
  // no such character) or that filled it: the rest of that paste is dropped, so that none of
  // it reaches what reads keys next. Refused: with one AlertBeep, the paste's only one.
  void RefusePaste(uint16_t paste);
  void DropPaste(uint16_t paste);

 private:
  Machine& machine_;
  InputVariables variables_;
  MouseLayer mouse_;
};

// Held by a text field while it reads its keys, and by nothing else: pasted text (the
// terminal's bracketed paste) reaches the keyboard buffer only then. Every other reader
// (menus, lists, questions, "press a key", command keys, countdowns, a key that stops a sound)
// never sees a pasted key, since a paste is text and never a choice. Nests; on its end the
// pasted keys still waiting are dropped (Keyboard::TakePastedText).
class TextEntry {
 public:
  explicit TextEntry(Machine& machine);
  ~TextEntry();
  TextEntry(const TextEntry&) = delete;
  TextEntry& operator=(const TextEntry&) = delete;

 private:
  Machine& machine_;
  bool previous_;
};

// The 0-based index of the first zone whose row range and column range both hold (row,
// column), or 0 when none does (callers leave zone 0 unused, as a match there cannot be told
// from none). A range is a word: the first row or column in the high byte, the last in the
// low byte. Only the zones both spans hold are looked at.
int FindZone(int row, int column, int zoneCount, std::span<const uint16_t> rowRanges,
             std::span<const uint16_t> columnRanges);

}  // namespace vocamire
