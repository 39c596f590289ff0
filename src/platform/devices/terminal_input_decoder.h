#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/input_event.h"

namespace vocamire {

// Turns the bytes a terminal sends into input events: PC key events (the scan code and
// character the BIOS keyboard service gives for the key and its modifiers, with the modifiers
// held) and mouse actions. Pure: handed bytes and the time, it returns events, so it is tested
// without a terminal.
//
// It reads what the terminals in use send, all at once, whatever the terminal is: the xterm
// forms (CSI and SS3 keys with a modifier parameter, xterm's modifyOtherKeys "CSI 27;m;k~"),
// the kitty keyboard protocol ("CSI k:shifted:base;m:event;text u", with key releases), rxvt's
// ("CSI 5^", "CSI a"), the Linux console's ("CSI [A"), ESC-prefixed Alt keys, UTF-8 text
// (characters of code page 437 arrive as the BIOS gives Alt+keypad characters: scan code 0),
// SGR mouse reports (modes 1002 and 1006) and the older X10 ones. The terminal's replies to the
// keyboard-protocol and device-attribute queries are noted, never taken for keys.
//
// A lone Esc is told from the start of a sequence by a short timeout; under the kitty protocol
// the Esc key has a sequence of its own and comes at once.
//
// Text pasted while the terminal's bracketed paste is on ("CSI 200 ~" text "CSI 201 ~") is no
// keys pressed: its printable characters become keys marked with the paste's own number
// (KeyEvent::paste; code page 437 as typed characters), and its control characters (CR, LF,
// Tab, Esc, the others, DEL) are dropped, so that a paste never presses Enter, Tab or Esc. A
// paste whose end marker never comes ends after kPasteGapNs without input; its text past
// kMaxPasteBytes is dropped.
//
// The bytes come from outside; whatever they are, the decoder holds at most a short
// unfinished sequence, and a broken one stands for nothing.
class TerminalInputDecoder {
 public:
  // Long enough for a sequence split between two reads (the bytes of one key leave the terminal
  // in one write), short enough that a lone Esc does not feel late.
  static constexpr int64_t kEscTimeoutNs = 25'000'000;
  // Longer than any sequence a terminal sends for a key or a mouse report.
  static constexpr size_t kMaxSequenceBytes = 32;
  // Far more than any field takes (255 characters at most): the rest cannot be typed anywhere.
  static constexpr size_t kMaxPasteBytes = 4096;
  // A terminal sends a paste in one go; over a slow link its parts may come some way apart.
  // This long without input, a paste whose end marker was lost is over, and keys are keys again.
  static constexpr int64_t kPasteGapNs = 1'000'000'000;

  // What the terminal answered to the queries a program sends at its start.
  struct Replies {
    bool keyboardFlags = false;     // "CSI ? flags u": it speaks the kitty keyboard protocol
    bool deviceAttributes = false;  // "CSI ? ... c": the primary device attributes
  };

  // Decodes what it can of the bytes; an unfinished sequence waits for more.
  std::vector<InputEvent> Feed(const std::string& bytes, int64_t nowNs);
  // A lone Esc (or an unfinished sequence) older than the timeout becomes the keys it stands
  // for; a paste without input for kPasteGapNs ends.
  std::vector<InputEvent> Expire(int64_t nowNs);
  // Bytes wait for more, or a paste is not over yet: Expire is due.
  bool pending() const { return !pending_.empty() || pasting_; }
  bool pasting() const { return pasting_; }
  size_t pendingBytes() const { return pending_.size(); }
  const Replies& replies() const { return replies_; }

 private:
  // Decodes pending_ from the start; returns how many bytes it used.
  size_t Decode(std::vector<InputEvent>& out, bool final);
  // Decodes the input that starts at pending_[at]: returns the bytes it used, or 0 when they
  // may be the start of a sequence still arriving (never when final).
  size_t DecodeAt(size_t at, bool final, int extraModifiers, std::vector<InputEvent>& out);
  size_t DecodeCsi(size_t at, bool final, int extraModifiers, std::vector<InputEvent>& out);
  size_t DecodeUtf8(size_t at, bool final, std::vector<InputEvent>& out);
  // Inside a paste: one character (or control byte, dropped), or the end marker.
  size_t DecodePasteAt(size_t at, bool final, std::vector<InputEvent>& out);
  void StartPaste();
  // The paste is over: its unfinished end (a part of a marker, a broken character) is dropped.
  void EndPasteAfterGap();
  void DecodeSgrMouse(const std::string& params, char last, std::vector<InputEvent>& out);
  void DecodeX10Mouse(uint8_t code, uint8_t x, uint8_t y, std::vector<InputEvent>& out);
  void AddMouse(int code, bool release, int column, int row, std::vector<InputEvent>& out);

  std::string pending_;
  int64_t pendingSinceNs_ = 0;
  int64_t lastInputNs_ = 0;
  uint8_t mouseButtons_ = 0;  // held, as the press and release reports said
  Replies replies_;
  bool pasting_ = false;
  uint16_t pasteNumber_ = 0;  // of the latest paste; never 0, which marks typed keys
  size_t pasteBytes_ = 0;     // of the paste's text so far
};

// The key event the BIOS gives for a key of the PC keyboard (US layout) pressed or released
// with the shift flags held (kLeftShiftHeld ... and the lock bits, which are kept in the
// event): its set-1 make code, extended for the keys behind the 0xE0 prefix (the grey cursor
// keys, keypad Enter and '/', the right Ctrl and Alt). Caps Lock turns letters, Num Lock
// (inverted by Shift) makes the keypad type digits. False for a press the BIOS gives nothing
// for (Ctrl+1).
bool KeyForMakeCode(uint8_t makeCode, bool extended, bool released, uint8_t shiftFlags,
                    KeyEvent& event);

// The key a pasted character (a Unicode code point) types, marked as of that paste: a
// character of the US layout with its key's scan code, another of code page 437 with scan code
// 0, as typed characters come; no modifiers. False for control characters and characters code
// page 437 does not have.
bool KeyForPastedCharacter(char32_t code, uint16_t paste, KeyEvent& event);

}  // namespace vocamire
