#pragma once

#include <cstdint>

namespace vocamire {

class Mouse;

// The thin layer over the mouse driver the screens call. It keeps whether a driver answered
// the reset and whether the pointer is shown (hidden after a reset); without a driver every
// operation does nothing (a status reads no buttons and leaves the position as it was).
//
// Each operation that takes or gives a position has a text-cell form (1-based rows and
// columns, row first as the screens give them) and a pixel form (x first, as the driver
// gives them): cell n is pixel (n - 1) * 8, pixel p is cell p / 8 + 1. In a graphics mode the
// cells are the mode's character cells (SetTextCell), so that a click still lands on the text
// the screen shows there. Buttons are the driver's numbers: 0 left, 1 right, 2 middle.
// Single-threaded.
class MouseLayer {
 public:
  explicit MouseLayer(Mouse& mouse) : mouse_(mouse) {}

  // The driver's reset: present is -1 when a driver answered, else 0; buttonCount the number
  // of buttons it reports (0 without one). The pointer is hidden afterwards.
  void MouseReset(int16_t& present, uint16_t& buttonCount);
  bool driverPresent() const { return present_; }
  bool pointerShown() const { return shown_; }

  // Show and hide act only on a change, so calling either twice is harmless.
  void MouseShow();
  void MouseHide();

  // The buttons held (bit 0 left, bit 1 right: the driver reports two) and where the pointer
  // is.
  void MouseStatus(uint16_t& buttons, int& row, int& column);
  void MouseStatusPixels(uint16_t& buttons, int& x, int& y);

  void MouseSetPosition(int row, int column);
  void MouseSetPositionPixels(int x, int y);

  // How often the button went down (or up) since the last ask, and where it last did; asking
  // clears the count.
  void MouseButtonPress(int button, int& count, int& row, int& column);
  void MouseButtonPressPixels(int button, int& count, int& x, int& y);
  void MouseButtonRelease(int button, int& count, int& row, int& column);
  void MouseButtonReleasePixels(int button, int& count, int& x, int& y);

  // The ranges the pointer is kept in, both ends included.
  void MouseLimits(int firstColumn, int lastColumn, int firstRow, int lastRow);
  void MouseLimitsPixels(int minX, int maxX, int minY, int maxY);

  // The text-mode pointer: type 0 software (the screen mask ANDed with the cell, the pointer
  // mask XORed), 1 hardware cursor (the masks give its scan lines).
  void MouseTextPointer(int type, uint16_t screenMask, uint16_t pointerMask);
  // Motion since the last ask, in mickeys.
  void MouseMotion(int& horizontalMickeys, int& verticalMickeys);
  // Mickeys per 8 pixels, across and down.
  void MouseSpeed(int horizontal, int vertical);
  // Where the pointer is not drawn until it is shown again.
  void MouseExclusionArea(int top, int left, int bottom, int right);
  void MouseExclusionAreaPixels(int left, int top, int right, int bottom);
  void MouseDisplayPage(int page);

  // Graphics modes: one of the eight built-in 16 x 16 pointers (1 the arrow, 2 an arrow up,
  // 3 a horizontal arrow, 4 a check mark, 5 a pointing hand, 6 a diagonal cross, 7 a cross-hair,
  // 8 the hourglass) with its hot spot. The number is kept for the window to draw; other
  // numbers change nothing.
  void MousePointerShape(int shape, int hotX, int hotY);

  // The pixels of one text cell: 8 x 8 (the driver's text screen) until a graphics mode sets
  // its own cell.
  void SetTextCell(int width, int height);
  int ColumnOf(int x) const { return x / cellWidth_ + 1; }
  int RowOf(int y) const { return y / cellHeight_ + 1; }
  int ColumnPixel(int column) const { return (column - 1) * cellWidth_; }
  int RowPixel(int row) const { return (row - 1) * cellHeight_; }

 private:
  static uint8_t ButtonBit(int button);

  Mouse& mouse_;
  bool present_ = false;
  bool shown_ = false;
  int cellWidth_ = 8;
  int cellHeight_ = 8;
};

}  // namespace vocamire
