#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace vocamire {

// One keyboard event as the PC would see it: the set-1 scan code of the key and the character
// the BIOS would give for it (0 for keys without one).
struct KeyEvent {
  uint8_t scanCode = 0;
  uint8_t charCode = 0;
  bool released = false;  // a release; a terminal never reports these
};

// Host keyboard events, as they arrive. Non-blocking.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Takes the next event that has arrived, if any.
  virtual bool Next(KeyEvent& event) = 0;
};

// A source that never has anything: stdin is not a terminal, or nothing is scripted.
class NoKeys final : public KeySource {
 public:
  bool Next(KeyEvent&) override { return false; }
};

// The BIOS keyboard buffer, filled from the host's events. Single-threaded.
class Keyboard {
 public:
  static constexpr size_t kBufferCapacity = 15;  // as the BIOS buffer

  explicit Keyboard(KeySource& source) : source_(source) {}

  // Moves every waiting host event into the buffer (presses only: releases reach nothing but
  // the key-stop handler), as the BIOS keyboard interrupt would.
  void Pump();
  bool HasKey();       // Pump, then: is a key waiting?
  KeyEvent PeekKey();  // the waiting key, left in the buffer (zeros when none)
  KeyEvent ReadKey();  // takes the waiting key (zeros when none)
  void Flush();        // Pump, then empties the buffer

  // The raw hook of the key-stop handler: the next host event, bypassing the buffer.
  bool NextHostEvent(KeyEvent& event) { return source_.Next(event); }

  // The BIOS shift-state word: Shift, Ctrl, Alt, and the lock bits.
  uint16_t shiftState = 0;

 private:
  KeySource& source_;
  std::deque<KeyEvent> buffer_;
};

}  // namespace vocamire
