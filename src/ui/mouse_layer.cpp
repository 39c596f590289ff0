#include "ui/mouse_layer.h"

#include "platform/devices/mouse.h"

namespace vocamire {
uint8_t MouseLayer::ButtonBit(int button) {
  switch (button) {
    case 1:
      return kMouseRight;
    case 2:
      return kMouseMiddle;
    default:
      return kMouseLeft;
  }
}

void MouseLayer::MouseReset(int16_t& present, uint16_t& buttonCount) {
  present_ = mouse_.present();
  shown_ = false;
  if (present_) mouse_.Reset();
  present = present_ ? -1 : 0;
  buttonCount = static_cast<uint16_t>(mouse_.buttonCount());
}

void MouseLayer::MouseShow() {
  if (!present_ || shown_) return;
  mouse_.Show();
  shown_ = true;
}

void MouseLayer::MouseHide() {
  if (!present_ || !shown_) return;
  mouse_.Hide();
  shown_ = false;
}

void MouseLayer::MouseStatusPixels(uint16_t& buttons, int& x, int& y) {
  buttons = 0;
  if (!present_) return;
  mouse_.Update();
  // A two-button driver: the middle button is not reported.
  buttons = mouse_.buttons() & (kMouseLeft | kMouseRight);
  x = mouse_.x();
  y = mouse_.y();
}

void MouseLayer::MouseStatus(uint16_t& buttons, int& row, int& column) {
  int x = ColumnPixel(column);
  int y = RowPixel(row);
  MouseStatusPixels(buttons, x, y);
  if (!present_) return;
  row = RowOf(y);
  column = ColumnOf(x);
}

void MouseLayer::MouseSetPositionPixels(int x, int y) {
  if (!present_) return;
  mouse_.Update();
  mouse_.SetPosition(x, y);
}

void MouseLayer::MouseSetPosition(int row, int column) {
  MouseSetPositionPixels(ColumnPixel(column), RowPixel(row));
}

void MouseLayer::MouseButtonPressPixels(int button, int& count, int& x, int& y) {
  if (!present_) return;
  mouse_.Update();
  const Mouse::ButtonCount taken = mouse_.TakePresses(ButtonBit(button));
  count = taken.count;
  x = taken.x;
  y = taken.y;
}

void MouseLayer::MouseButtonPress(int button, int& count, int& row, int& column) {
  if (!present_) return;
  int x = 0;
  int y = 0;
  MouseButtonPressPixels(button, count, x, y);
  row = RowOf(y);
  column = ColumnOf(x);
}

void MouseLayer::MouseButtonReleasePixels(int button, int& count, int& x, int& y) {
  if (!present_) return;
  mouse_.Update();
  const Mouse::ButtonCount taken = mouse_.TakeReleases(ButtonBit(button));
  count = taken.count;
  x = taken.x;
  y = taken.y;
}

void MouseLayer::MouseButtonRelease(int button, int& count, int& row, int& column) {
  if (!present_) return;
  int x = 0;
  int y = 0;
  MouseButtonReleasePixels(button, count, x, y);
  row = RowOf(y);
  column = ColumnOf(x);
}

void MouseLayer::MouseLimitsPixels(int minX, int maxX, int minY, int maxY) {
  if (!present_) return;
  mouse_.SetHorizontalLimits(minX, maxX);
  mouse_.SetVerticalLimits(minY, maxY);
}

void MouseLayer::MouseLimits(int firstColumn, int lastColumn, int firstRow, int lastRow) {
  MouseLimitsPixels(ColumnPixel(firstColumn), ColumnPixel(lastColumn), RowPixel(firstRow),
                    RowPixel(lastRow));
}

void MouseLayer::MouseTextPointer(int type, uint16_t screenMask, uint16_t pointerMask) {
  if (present_) mouse_.SetTextPointer({type, screenMask, pointerMask});
}

void MouseLayer::MouseMotion(int& horizontalMickeys, int& verticalMickeys) {
  if (!present_) return;
  mouse_.Update();
  mouse_.TakeMotion(horizontalMickeys, verticalMickeys);
}

void MouseLayer::MouseSpeed(int horizontal, int vertical) {
  if (present_) mouse_.SetMickeyRatio(horizontal, vertical);
}

void MouseLayer::MouseExclusionAreaPixels(int left, int top, int right, int bottom) {
  if (present_) mouse_.SetExclusionArea({left, top, right, bottom});
}

void MouseLayer::MouseExclusionArea(int top, int left, int bottom, int right) {
  // A cell's area runs to the last pixel of the cell.
  MouseExclusionAreaPixels(ColumnPixel(left), RowPixel(top), ColumnPixel(right + 1) - 1,
                           RowPixel(bottom + 1) - 1);
}

void MouseLayer::MouseDisplayPage(int page) {
  if (present_) mouse_.SetDisplayPage(page);
}

void MouseLayer::MousePointerShape(int shape, int hotX, int hotY) {
  if (!present_ || shape < 1 || shape > 8) return;
  mouse_.SetGraphicsPointer({shape, hotX, hotY});
}

void MouseLayer::SetTextCell(int width, int height) {
  cellWidth_ = width > 0 ? width : 8;
  cellHeight_ = height > 0 ? height : 8;
}

}  // namespace vocamire
