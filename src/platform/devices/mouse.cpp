#include "platform/devices/mouse.h"

#include "platform/devices/keyboard.h"

namespace vocamire {

Mouse::Mouse(Keyboard& keyboard, bool present) : keyboard_(keyboard), present_(present) {}

void Mouse::Update() {
  MouseEvent event;
  while (keyboard_.NextMouseEvent(event)) Apply(event);
}

int Mouse::Index(uint8_t button) {
  if (button == kMouseRight) return 1;
  if (button == kMouseMiddle) return 2;
  return 0;
}

void Mouse::Apply(const MouseEvent& event) {
  if (!present_) return;
  x_ = (event.column - 1) * 8;
  y_ = (event.row - 1) * 8;
  buttons_ = event.buttons;
  if (event.action == MouseEvent::Action::kPress) {
    presses_[Index(event.button)] = {presses_[Index(event.button)].count + 1, x_, y_};
  } else if (event.action == MouseEvent::Action::kRelease) {
    releases_[Index(event.button)] = {releases_[Index(event.button)].count + 1, x_, y_};
  }
}

void Mouse::Reset() {
  Update();
  shown_ = false;
  x_ = 320;
  y_ = 96;
  for (ButtonCount& count : presses_) count = {};
  for (ButtonCount& count : releases_) count = {};
}

Mouse::ButtonCount Mouse::TakePresses(uint8_t button) {
  ButtonCount taken = presses_[Index(button)];
  presses_[Index(button)].count = 0;
  return taken;
}

Mouse::ButtonCount Mouse::TakeReleases(uint8_t button) {
  ButtonCount taken = releases_[Index(button)];
  releases_[Index(button)].count = 0;
  return taken;
}

}  // namespace vocamire
