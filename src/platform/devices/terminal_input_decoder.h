#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/keyboard.h"

namespace vocamire {

// Turns the bytes a terminal sends into PC key events: the set-1 scan code of the key and the
// character the BIOS would give (0 for keys without one, as the BIOS gives for function and
// cursor keys). Pure: handed bytes and the time, it returns events, so it is tested without a
// terminal. A lone Esc is told from the start of a sequence by a short timeout.
class TerminalInputDecoder {
 public:
  static constexpr int64_t kEscTimeoutNs = 40'000'000;

  // Decodes what it can of the bytes; an unfinished sequence waits for more.
  std::vector<KeyEvent> Feed(const std::string& bytes, int64_t nowNs);
  // A lone Esc (or an unfinished sequence) older than the timeout becomes the keys it stands
  // for.
  std::vector<KeyEvent> Expire(int64_t nowNs);
  bool pending() const { return !pending_.empty(); }

 private:
  void Decode(std::vector<KeyEvent>& out, bool final);

  std::string pending_;
  int64_t pendingSinceNs_ = 0;
};

// The scan code and BIOS character of a plain ASCII character typed on a PC keyboard (US
// layout). False for bytes no single key gives.
bool KeyForAscii(uint8_t ascii, KeyEvent& event);

}  // namespace vocamire
