#include "platform/devices/keyboard.h"

#include "platform/clock.h"

namespace vocamire {

void KeySource::WaitNs(Clock& clock, int64_t timeoutNs) { clock.SleepNs(timeoutNs); }

bool Keyboard::FileAside(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::kKey:
      return false;
    case InputEvent::Kind::kMouse:
      if (mouse_.size() == kMouseQueueCapacity) mouse_.pop_front();
      mouse_.push_back(event.mouse);
      return true;
    case InputEvent::Kind::kInterrupt:
      if (interruptSignal_ == 0) interruptSignal_ = event.signal;
      return true;
  }
  return true;
}

namespace {

// A host that reports no lock states leaves them off.
constexpr uint16_t kModifierBits = kRightShiftHeld | kLeftShiftHeld | kCtrlHeld | kAltHeld |
                                   kScrollLockOn | kNumLockOn | kCapsLockOn;
constexpr uint16_t kInsertLock = 0x80;
constexpr uint8_t kScanInsert = 0x52;

}  // namespace

void Keyboard::NoteShiftState(const KeyEvent& key) {
  // A host reports the modifiers with each key: the flags follow the latest.
  shiftState =
      static_cast<uint16_t>((shiftState & ~kModifierBits) | (key.shiftFlags & kModifierBits));
  if (!key.released && key.scanCode == kScanInsert && key.charCode == 0) shiftState ^= kInsertLock;
}

bool Keyboard::DropsPasted(const KeyEvent& key) const {
  return key.paste != 0 && (!takesPastedText_ || key.paste == droppedPaste_);
}

void Keyboard::TakePastedText(bool take) {
  if (takesPastedText_ && !take) {
    droppedPaste_ = newestPaste_;
    std::erase_if(buffer_, [](const KeyEvent& key) { return key.paste != 0; });
  }
  takesPastedText_ = take;
}

void Keyboard::DropPaste(uint16_t paste) {
  if (paste == 0) return;
  droppedPaste_ = paste;
  std::erase_if(buffer_, [&](const KeyEvent& key) { return key.paste == paste; });
}

bool Keyboard::Pump() {
  bool sawKey = false;
  InputEvent event;
  while (source_.Next(event)) {
    if (FileAside(event)) continue;
    if (DropsPasted(event.key)) continue;
    sawKey = true;
    // A pasted character says nothing of the modifiers held.
    if (event.key.paste != 0) {
      newestPaste_ = event.key.paste;
    } else {
      NoteShiftState(event.key);
    }
    bool stored = false;
    // A full BIOS buffer drops the key (the PC beeps; we stay quiet).
    if (!event.key.released && !IsShiftKey(event.key.scanCode)) stored = StoreKey(event.key);
    if (hook_ != nullptr) hook_->KeyFiled(*this, event.key, stored);
  }
  if (hook_ != nullptr) hook_->Looked(*this);
  return sawKey;
}

bool Keyboard::StoreKey(const KeyEvent& key) {
  if (buffer_.size() >= capacity_) return false;
  buffer_.push_back(key);
  return true;
}

void Keyboard::TakeBackNewestKey() {
  if (!buffer_.empty()) buffer_.pop_back();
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

bool Keyboard::NextHostEvent(InputEvent& event) {
  while (source_.Next(event)) {
    if (event.kind == InputEvent::Kind::kMouse) {
      FileAside(event);
      continue;
    }
    if (event.kind == InputEvent::Kind::kKey && DropsPasted(event.key)) continue;
    if (event.kind == InputEvent::Kind::kInterrupt) FileAside(event);
    if (event.kind == InputEvent::Kind::kKey && event.key.paste == 0) NoteShiftState(event.key);
    return true;
  }
  return false;
}

bool Keyboard::NextMouseEvent(MouseEvent& event) {
  Pump();
  if (mouse_.empty()) return false;
  event = mouse_.front();
  mouse_.pop_front();
  return true;
}

int Keyboard::interruptSignal() {
  Pump();
  return interruptSignal_;
}

}  // namespace vocamire
