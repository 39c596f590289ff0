#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/input_event.h"

namespace vocamire {

// Turns the bytes a terminal sends into input events: PC key events (the set-1 scan code of
// the key and the character the BIOS would give, 0 for keys without one, as the BIOS gives
// for function and cursor keys) and mouse actions from xterm's SGR mouse reports. Pure:
// handed bytes and the time, it returns events, so it is tested without a terminal. A lone
// Esc is told from the start of a sequence by a short timeout.
//
// The bytes come from outside; whatever they are, the decoder holds at most a short
// unfinished sequence, and a broken one stands for nothing.
class TerminalInputDecoder {
 public:
  static constexpr int64_t kEscTimeoutNs = 40'000'000;
  // Longer than any sequence a terminal sends for a key or a mouse report.
  static constexpr size_t kMaxSequenceBytes = 32;

  // Decodes what it can of the bytes; an unfinished sequence waits for more.
  std::vector<InputEvent> Feed(const std::string& bytes, int64_t nowNs);
  // A lone Esc (or an unfinished sequence) older than the timeout becomes the keys it stands
  // for.
  std::vector<InputEvent> Expire(int64_t nowNs);
  bool pending() const { return !pending_.empty(); }
  size_t pendingBytes() const { return pending_.size(); }

 private:
  // Decodes pending_ from the start; returns how many bytes it used.
  size_t Decode(std::vector<InputEvent>& out, bool final);
  // A CSI sequence's parameters and final byte: a key, a mouse report, or nothing.
  void DecodeCsi(const std::string& params, char last, std::vector<InputEvent>& out);
  void DecodeMouse(const std::string& params, char last, std::vector<InputEvent>& out);

  std::string pending_;
  int64_t pendingSinceNs_ = 0;
  uint8_t mouseButtons_ = 0;  // held, as the press and release reports said
};

// The scan code and BIOS character of a plain ASCII character typed on a PC keyboard (US
// layout). False for bytes no single key gives.
bool KeyForAscii(uint8_t ascii, KeyEvent& event);

}  // namespace vocamire
