#pragma once

#include <cstdint>

#include "platform/devices/input_event.h"

namespace vocamire {

class Keyboard;

// The mouse as its driver keeps it: whether one is there, the buttons held, the pointer's
// position in the driver's pixel coordinates (text cell n spans pixels (n - 1) * 8 to
// n * 8 - 1, both ways), whether the pointer is shown, and press and release counts per
// button. Fed with the host's mouse actions, which the keyboard files aside as they arrive.
// Beside that it keeps what a program asked of the driver for the pointer's look and range
// (limits, pointer shapes, exclusion area, display page, mickey ratio), so that a window machine
// can draw the pointer as asked; a terminal shows its own pointer and only the limits matter.
// Single-threaded.
class Mouse {
 public:
  // The driver's 80 x 25 text screen in pixels.
  static constexpr int kScreenWidth = 640;
  static constexpr int kScreenHeight = 200;

  // The screen the driver's pixels cover: the text screen's by default, a graphics mode's own
  // once the display is in it (as the driver learns of a mode switch). The limits become the
  // whole screen and the pointer moves inside.
  void SetScreenSize(int width, int height);
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

  // present: a host that has a pointer (a terminal with mouse reporting, a window); without
  // one every query reads no buttons, as with no driver.
  Mouse(Keyboard& keyboard, bool present);

  bool present() const { return present_; }
  // Buttons the driver reports at its reset: 2 (left and right) when present, as the PC's
  // usual mouse; the middle button is still tracked.
  int buttonCount() const { return present_ ? 2 : 0; }
  // Takes the actions that have arrived into the state (the driver's interrupt). A button
  // pressed and released within one update reads as held until the next, so that a click
  // quicker than the gap between two looks is still seen once.
  void Update();
  // Applies one action (Update's step).
  void Apply(const MouseEvent& event);

  // kMouseLeft | kMouseRight ...
  uint8_t buttons() const { return present_ ? buttons_ | clicked_ : 0; }
  int x() const { return x_; }
  int y() const { return y_; }
  int column() const { return x_ / 8 + 1; }  // 1-based text cell
  int row() const { return y_ / 8 + 1; }

  bool shown() const { return shown_; }
  // Showing also ends an exclusion area, as the driver's show does.
  void Show();
  void Hide() { shown_ = false; }
  // The driver's reset: pointer hidden, counts cleared, pointer to the screen's centre, limits
  // to the whole screen, the default pointer shapes, page 0.
  void Reset();
  // How many resets there have been: a host whose pointer is absolute (the window) puts the
  // driver's pointer back where its own is after one.
  uint32_t resets() const { return resets_; }

  // Moves the pointer (kept inside the limits).
  void SetPosition(int x, int y);
  // The range the pointer may take, in pixels, both ends included; given in either order.
  // The pointer moves inside at once.
  void SetHorizontalLimits(int minX, int maxX);
  void SetVerticalLimits(int minY, int maxY);

  // Presses and releases of a button (kMouseLeft ...) since the last ask, and where the last
  // one was: the driver's services 5 and 6. Asking clears the count.
  struct ButtonCount {
    int count = 0;
    int x = 0;
    int y = 0;
  };
  ButtonCount TakePresses(uint8_t button);
  ButtonCount TakeReleases(uint8_t button);

  // Motion since the last ask in mickeys (the mouse's own steps; by default 8 per 8 pixels
  // across and 16 per 8 pixels down, as the driver's), then cleared. Counted from the host's
  // positions, limits or not; each count is kept within a 16-bit register's range.
  void TakeMotion(int& horizontalMickeys, int& verticalMickeys);
  // Mickeys per 8 pixels (1 to 32767 each; others are ignored).
  void SetMickeyRatio(int horizontal, int vertical);

  // Where the pointer is not drawn until the next Show (pixels, both ends included).
  struct Area {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
  };
  void SetExclusionArea(Area area) { exclusion_ = area; }
  const Area& exclusionArea() const { return exclusion_; }
  bool PointerVisible() const;  // shown, and not inside the exclusion area

  // The text pointer (service 10): type 0 the software pointer (screen mask ANDed with the
  // cell, pointer mask XORed), 1 the hardware cursor (scan lines in the masks).
  struct TextPointer {
    int type = 0;
    uint16_t screenMask = 0x77FF;
    uint16_t pointerMask = 0x7700;
  };
  void SetTextPointer(TextPointer pointer) { textPointer_ = pointer; }
  const TextPointer& textPointer() const { return textPointer_; }

  // The graphics pointer: one of the built-in shapes by number (1 the arrow ... 8 the
  // hourglass) and its hot spot, drawn by a window machine in graphics modes.
  struct GraphicsPointer {
    int shape = 1;
    int hotX = 0;
    int hotY = 0;
  };
  void SetGraphicsPointer(GraphicsPointer pointer) { graphicsPointer_ = pointer; }
  const GraphicsPointer& graphicsPointer() const { return graphicsPointer_; }

  // The display page the pointer is drawn on.
  void SetDisplayPage(int page) { displayPage_ = page; }
  int displayPage() const { return displayPage_; }

 private:
  static int Index(uint8_t button);
  void Clamp();

  Keyboard& keyboard_;
  bool present_;
  bool shown_ = false;
  uint32_t resets_ = 0;
  uint8_t buttons_ = 0;
  uint8_t clicked_ = 0;  // pressed and released within the last update
  int x_ = 320;
  int y_ = 96;
  int screenWidth_ = kScreenWidth;
  int screenHeight_ = kScreenHeight;
  int minX_ = 0;
  int maxX_ = kScreenWidth - 1;
  int minY_ = 0;
  int maxY_ = kScreenHeight - 1;
  ButtonCount presses_[3];
  ButtonCount releases_[3];
  // The host's last position and the motion since the last ask, in pixels times the ratio.
  bool seenHost_ = false;
  int hostX_ = 0;
  int hostY_ = 0;
  int64_t motionX_ = 0;
  int64_t motionY_ = 0;
  int mickeysX_ = 8;
  int mickeysY_ = 16;
  Area exclusion_;
  TextPointer textPointer_;
  GraphicsPointer graphicsPointer_;
  int displayPage_ = 0;
};

}  // namespace vocamire
