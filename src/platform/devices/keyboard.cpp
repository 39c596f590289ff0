#include "platform/devices/keyboard.h"

namespace vocamire {

void Keyboard::Pump() {
  KeyEvent event;
  while (source_.Next(event)) {
    if (event.released) continue;
    // A full BIOS buffer drops the key (the PC beeps; we stay quiet).
    if (buffer_.size() < kBufferCapacity) buffer_.push_back(event);
  }
}

bool Keyboard::HasKey() {
  Pump();
  return !buffer_.empty();
}

KeyEvent Keyboard::PeekKey() {
  Pump();
  return buffer_.empty() ? KeyEvent{} : buffer_.front();
}

KeyEvent Keyboard::ReadKey() {
  Pump();
  if (buffer_.empty()) return {};
  KeyEvent event = buffer_.front();
  buffer_.pop_front();
  return event;
}

void Keyboard::Flush() {
  Pump();
  buffer_.clear();
}

}  // namespace vocamire
