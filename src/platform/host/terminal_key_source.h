#pragma once

#include <termios.h>

#include <deque>

#include "platform/devices/keyboard.h"
#include "platform/devices/terminal_input_decoder.h"

namespace vocamire {

class Clock;

// Keys from the controlling terminal on standard input, read without waiting. While it lives,
// the terminal is in raw mode (no echo, no line buffering); it is put back on destruction, at
// exit, on SIGINT, SIGTERM and SIGHUP, and on a crash.
class TerminalKeySource final : public KeySource {
 public:
  // Does nothing (and yields no keys) when standard input is not a terminal.
  explicit TerminalKeySource(Clock& clock);
  ~TerminalKeySource() override;
  TerminalKeySource(const TerminalKeySource&) = delete;
  TerminalKeySource& operator=(const TerminalKeySource&) = delete;

  bool Next(KeyEvent& event) override;
  bool active() const { return active_; }

 private:
  Clock& clock_;
  bool active_ = false;
  TerminalInputDecoder decoder_;
  std::deque<KeyEvent> ready_;
};

}  // namespace vocamire
