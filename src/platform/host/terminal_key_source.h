#pragma once

#include <deque>
#include <string>

#include "platform/devices/keyboard.h"
#include "platform/devices/terminal_input_decoder.h"
#include "platform/host/terminal.h"

namespace vocamire {

class Clock;

// Input from the controlling terminal on standard input, read without waiting: keys, and
// mouse actions when a user of the terminal has turned mouse reporting on. Reads only while
// the terminal is in raw mode (never while the process is stopped or in the background).
// Also delivers the process's orderly interruption (InterruptFlag), once, ahead of any key.
// Where a keyboard protocol delivers Ctrl+C, Ctrl+\ or Ctrl+Z as sequences (the kitty
// protocol, modifyOtherKeys), they raise their signals as the terminal would have.
class TerminalKeySource final : public KeySource {
 public:
  // terminal: nullptr or one that owns nothing for a source that yields the interruption
  // alone (standard input is not a terminal, the program runs in the background, or it
  // leaves what is typed to the shell).
  TerminalKeySource(Clock& clock, const Terminal* terminal);
  TerminalKeySource(const TerminalKeySource&) = delete;
  TerminalKeySource& operator=(const TerminalKeySource&) = delete;

  bool Next(InputEvent& event) override;
  // Reads and decodes what has arrived, keeping the events for Next.
  void Poll();
  // What the terminal answered to the queries of the program's start.
  const TerminalInputDecoder::Replies& replies() const { return decoder_.replies(); }
  // Waits on the terminal (or, with none, only for a signal) until input arrives, a signal
  // comes or the time is up.
  void WaitNs(Clock& clock, int64_t timeoutNs) override;
  bool keysLive() const override { return terminal_ != nullptr && terminal_->raw(); }

 private:
  Clock& clock_;
  const Terminal* terminal_;
  TerminalInputDecoder decoder_;
  // Keeps an event for Next, or raises the signal a key stands for.
  void Take(const InputEvent& event);

  std::deque<InputEvent> ready_;
  std::string bytes_;  // read from the terminal, kept to save an allocation per look
  bool interruptDelivered_ = false;
};

}  // namespace vocamire
