#include "platform/devices/mouse.h"

#include <algorithm>
#include <utility>

#include "platform/devices/keyboard.h"

namespace vocamire {

Mouse::Mouse(Keyboard& keyboard, bool present) : keyboard_(keyboard), present_(present) {}

void Mouse::Update() {
  uint8_t pressed = 0;
  MouseEvent event;
  while (keyboard_.NextMouseEvent(event)) {
    Apply(event);
    if (event.action == MouseEvent::Action::kPress) pressed |= event.button;
  }
  clicked_ = present_ ? static_cast<uint8_t>(pressed & ~buttons_) : 0;
}

int Mouse::Index(uint8_t button) {
  if (button == kMouseRight) return 1;
  if (button == kMouseMiddle) return 2;
  return 0;
}

void Mouse::Clamp() {
  x_ = std::clamp(x_, minX_, maxX_);
  y_ = std::clamp(y_, minY_, maxY_);
}

void Mouse::Apply(const MouseEvent& event) {
  if (!present_) return;
  // No host screen is wider than this; the bound keeps the arithmetic in range.
  constexpr int kMaxCells = 4096;
  const bool pixels = event.x >= 0 && event.y >= 0;
  const int hostX =
      pixels ? std::min(event.x, kMaxCells * 8) : (std::clamp(event.column, 1, kMaxCells) - 1) * 8;
  const int hostY =
      pixels ? std::min(event.y, kMaxCells * 8) : (std::clamp(event.row, 1, kMaxCells) - 1) * 8;
  if (seenHost_) {
    motionX_ += int64_t{hostX - hostX_} * mickeysX_;
    motionY_ += int64_t{hostY - hostY_} * mickeysY_;
  }
  seenHost_ = true;
  hostX_ = hostX;
  hostY_ = hostY;
  x_ = hostX;
  y_ = hostY;
  Clamp();
  buttons_ = event.buttons;
  if (event.action == MouseEvent::Action::kPress) {
    presses_[Index(event.button)] = {presses_[Index(event.button)].count + 1, x_, y_};
  } else if (event.action == MouseEvent::Action::kRelease) {
    releases_[Index(event.button)] = {releases_[Index(event.button)].count + 1, x_, y_};
  }
}

void Mouse::Show() {
  shown_ = present_;
  exclusion_ = {};
}

void Mouse::Reset() {
  Update();
  ++resets_;
  clicked_ = 0;
  shown_ = false;
  minX_ = 0;
  maxX_ = screenWidth_ - 1;
  minY_ = 0;
  maxY_ = screenHeight_ - 1;
  // The centre, on a whole text cell of the text screen: 320, 96.
  x_ = screenWidth_ / 2;
  y_ = screenHeight_ / 2 / 8 * 8;
  for (ButtonCount& count : presses_) count = {};
  for (ButtonCount& count : releases_) count = {};
  motionX_ = 0;
  motionY_ = 0;
  mickeysX_ = 8;
  mickeysY_ = 16;
  exclusion_ = {};
  textPointer_ = {};
  graphicsPointer_ = {};
  displayPage_ = 0;
}

void Mouse::SetScreenSize(int width, int height) {
  screenWidth_ = std::max(width, 1);
  screenHeight_ = std::max(height, 1);
  SetHorizontalLimits(0, screenWidth_ - 1);
  SetVerticalLimits(0, screenHeight_ - 1);
}

void Mouse::SetPosition(int x, int y) {
  x_ = x;
  y_ = y;
  Clamp();
}

void Mouse::SetHorizontalLimits(int minX, int maxX) {
  if (minX > maxX) std::swap(minX, maxX);
  minX_ = minX;
  maxX_ = maxX;
  Clamp();
}

void Mouse::SetVerticalLimits(int minY, int maxY) {
  if (minY > maxY) std::swap(minY, maxY);
  minY_ = minY;
  maxY_ = maxY;
  Clamp();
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

void Mouse::TakeMotion(int& horizontalMickeys, int& verticalMickeys) {
  // Whole mickeys out; the fraction stays for the next ask.
  horizontalMickeys = static_cast<int>(std::clamp<int64_t>(motionX_ / 8, -32768, 32767));
  verticalMickeys = static_cast<int>(std::clamp<int64_t>(motionY_ / 8, -32768, 32767));
  motionX_ -= int64_t{horizontalMickeys} * 8;
  motionY_ -= int64_t{verticalMickeys} * 8;
}

void Mouse::SetMickeyRatio(int horizontal, int vertical) {
  if (horizontal < 1 || vertical < 1 || horizontal > 32767 || vertical > 32767) return;
  mickeysX_ = horizontal;
  mickeysY_ = vertical;
}

bool Mouse::PointerVisible() const {
  if (!shown_) return false;
  return !(x_ >= exclusion_.left && x_ <= exclusion_.right && y_ >= exclusion_.top &&
           y_ <= exclusion_.bottom);
}

}  // namespace vocamire
