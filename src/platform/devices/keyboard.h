#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/devices/input_event.h"

namespace vocamire {

class Clock;
class Keyboard;

// A program's hook on the keyboard, as a PC program chains the keyboard and timer interrupts:
// told of every key event once the keyboard has filed it and of every look at the keyboard,
// it may take keys back out of the buffer and store keys of its own. It must not pump the
// keyboard itself. Single-threaded, like the keyboard.
class KeyboardHook {
 public:
  virtual ~KeyboardHook() = default;
  // A key event (a press, a release, a shift key) came; stored: it is now the newest key of
  // the buffer.
  virtual void KeyFiled(Keyboard& keyboard, const KeyEvent& key, bool stored) = 0;
  // The keyboard was looked at (the end of every Pump): where time-driven work is done.
  virtual void Looked(Keyboard& keyboard) = 0;
};

// Host input events, as they arrive.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Takes the next event that has arrived, if any, without waiting. An interruption is
  // delivered once.
  virtual bool Next(InputEvent& event) = 0;
  // Waits until an event may have arrived or timeoutNs has passed on clock, whichever is
  // first: what a loop with nothing to do calls instead of sleeping, so that it wakes the
  // moment the user acts. May return early; Next tells what came.
  virtual void WaitNs(Clock& clock, int64_t timeoutNs);
  // Whether the user's keys reach this source at all (false for a terminal left alone: not a
  // terminal, or the program runs in the background), so that a program does not offer keys
  // that do nothing.
  virtual bool keysLive() const { return true; }
};

// The BIOS keyboard buffer, filled from the host's events; beside it the mouse actions that
// arrived, for the mouse driver, and the interruption, once one has come. Single-threaded.
class Keyboard {
 public:
  static constexpr size_t kBufferCapacity = 15;  // as the BIOS buffer
  static constexpr size_t kMouseQueueCapacity = 64;

  // capacity: the keys the buffer holds; a host that hands over many keys at once (a
  // terminal, with pasted text) gives it more room than the BIOS had.
  explicit Keyboard(KeySource& source, size_t capacity = kBufferCapacity)
      : source_(source), capacity_(capacity) {}

  // Moves every waiting host event where it belongs, as the BIOS keyboard interrupt would:
  // key presses into the buffer (releases, and Shift, Ctrl, Alt and the locks, reach nothing
  // but the key-stop handler), mouse actions into the mouse queue; an interruption is kept.
  // Each key sets the modifier bits of shiftState to those held with it, and Insert toggles
  // the Insert lock. True when a key event (a press or a release) came: what the recording
  // engine's key handler watches for.
  bool Pump();
  bool HasKey();       // Pump, then: is a key waiting?
  KeyEvent PeekKey();  // the waiting key, left in the buffer (zeros when none)
  KeyEvent ReadKey();  // takes the waiting key (zeros when none)
  void Flush();        // Pump, then empties the buffer

  // The raw hook of the key-stop handler: the next key event (a release too) or interruption,
  // bypassing the buffer. Mouse actions met on the way go to the mouse queue: on the PC the
  // mouse has a line of its own.
  bool NextHostEvent(InputEvent& event);
  // Waits until a host event may have arrived or timeoutNs has passed (KeySource::WaitNs).
  void WaitForHostEvent(Clock& clock, int64_t timeoutNs) { source_.WaitNs(clock, timeoutNs); }
  bool keysLive() const { return source_.keysLive(); }

  // The oldest mouse action not yet taken (Pump first). When more than kMouseQueueCapacity
  // wait, the oldest are dropped: a driver that falls behind needs the latest position most.
  bool NextMouseEvent(MouseEvent& event);

  // The signal of the interruption the host delivered (Pump first), 0 while none has. It stays
  // set: every loop that asks afterwards sees it too.
  int interruptSignal();

  // The hook (nullptr: none); one at a time, and it must outlive its installation.
  void SetHook(KeyboardHook* hook) { hook_ = hook; }
  KeyboardHook* hook() const { return hook_; }
  // The BIOS's store service: the key goes to the end of the buffer; false when it is full.
  bool StoreKey(const KeyEvent& key);
  // Takes the newest key back out of the buffer (a hook's own repeat replacing the host's).
  void TakeBackNewestKey();
  size_t waitingKeys() const { return buffer_.size(); }

  // Pasted keys (KeyEvent::paste) are text, for a field that takes it: while no reader takes
  // text they are dropped as they arrive (never filed, hooked, given to the key-stop handler
  // or counted as keys by Pump), so that a paste never chooses in a menu, answers a question
  // or stops a sound. The ui's input layer turns it on around its text fields. Turned off, it
  // drops the pasted keys still waiting, and the rest of their paste: a paste does not outlive
  // the field it was pasted into.
  void TakePastedText(bool take);
  bool takesPastedText() const { return takesPastedText_; }
  // The rest of one paste is dropped: its keys waiting in the buffer and those still to come
  // (a field that refused one of its characters, or was filled by it).
  void DropPaste(uint16_t paste);

  // The BIOS shift-state word: Shift, Ctrl, Alt, and the lock bits.
  uint16_t shiftState = 0;

 private:
  // Files a mouse action or an interruption; false for a key event, which the caller files.
  bool FileAside(const InputEvent& event);
  void NoteShiftState(const KeyEvent& key);
  // A pasted key nobody is to see.
  bool DropsPasted(const KeyEvent& key) const;

  KeySource& source_;
  size_t capacity_;
  std::deque<KeyEvent> buffer_;
  std::deque<MouseEvent> mouse_;
  int interruptSignal_ = 0;
  KeyboardHook* hook_ = nullptr;
  bool takesPastedText_ = false;
  uint16_t newestPaste_ = 0;   // the paste of the newest pasted key filed
  uint16_t droppedPaste_ = 0;  // the paste whose rest is dropped
};

}  // namespace vocamire
