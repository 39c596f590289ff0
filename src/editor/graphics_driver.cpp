#include "editor/graphics_driver.h"

#include <algorithm>

#include "library/screen_layer.h"
#include "platform/devices/mouse.h"
#include "platform/machine.h"
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/mouse_layer.h"
#include "ui/text_screen.h"
#include "ui/ui_context.h"
#include "ui/video_bios.h"

namespace vocamire {

GraphicsMode GraphicsDriver::ChooseGraphicsMode(bool useGraphics, bool monochromeSwitch) {
  using namespace adapter_flags;
  Display& display = ui_.machine.display();
  if (!useGraphics || monochromeSwitch || !display.graphicsSupport().modes) {
    return GraphicsMode::kNone;
  }
  const AdapterFlags flags = QueryAdapter(ui_.machine).flags;
  const bool colourDisplay = (flags & kColourDisplay) != 0;
  if ((flags & kHercules) != 0 && !colourDisplay) {
    // The resident driver answers its residency call by changing DL.
    VideoRegisters registers;
    registers.ah = 0xEF;
    registers.dl = 0xFF;
    registers.es = 0;
    Status status = kStatusOk;
    CallVideoBios(display, registers, status);
    if (registers.dl != 0xFF) return GraphicsMode::kHercules;
    if (!herculesMessageShown_) {
      herculesMessageShown_ = true;
      MessageBox(ui_, kHerculesDriverMissing);
    }
    return GraphicsMode::kNone;
  }
  if ((flags & kColourMemory) != 0 && colourDisplay) return GraphicsMode::kCga;
  if ((flags & (kEgaColour | kVgaColour)) != 0 && colourDisplay) return GraphicsMode::kEga;
  return GraphicsMode::kNone;
}

void GraphicsDriver::EnterGraphicsMode(GraphicsMode mode) {
  Display& display = ui_.machine.display();
  if (mode == GraphicsMode::kNone) return;
  const Display::Cursor cursor = display.cursor(0);
  const uint16_t shape = display.cursorShape();
  if (!display.SetGraphicsMode(mode)) return;
  textCursor_ = cursor;
  textCursorShape_ = shape;
  mode_ = mode;
  geometry_ = display.geometry();
  Mouse& mouse = ui_.machine.mouse();
  mouse.SetScreenSize(geometry_.width, geometry_.height);
  ui_.input.mouse().SetTextCell(geometry_.cellWidth, geometry_.cellHeight);
  if (mode == GraphicsMode::kHercules) {
    int16_t present = 0;
    uint16_t buttons = 0;
    ui_.input.mouse().MouseReset(present, buttons);
  }
  saved_.assign(static_cast<size_t>(geometry_.width) * geometry_.height, 0);
  haveSaved_ = false;
  ui_.screen.SetBiosOutput();
  ui_.screens.BiosOutputOn();
  ui_.screens.ShadowOff();
  ShowArrowPointer();
}

void GraphicsDriver::LeaveGraphicsMode() {
  if (mode_ == GraphicsMode::kNone) return;
  Display& display = ui_.machine.display();
  display.SetGraphicsMode(GraphicsMode::kNone);
  display.SetCursor(0, textCursor_.row, textCursor_.column);
  display.SetCursorShape(textCursorShape_);
  ui_.machine.mouse().SetScreenSize(Mouse::kScreenWidth, Mouse::kScreenHeight);
  ui_.input.mouse().SetTextCell(8, 8);
  ui_.screens.BiosOutputOff();
  ui_.screen.ClearBiosOutput();
  ui_.screens.ShadowOn(0, ui_.scheme.shadowAttr);
  saved_.clear();
  saved_.shrink_to_fit();
  haveSaved_ = false;
  mode_ = GraphicsMode::kNone;
  geometry_ = {};
}

void GraphicsDriver::DrawVerticalLine(int x, int y1, int y2, int colour) {
  if (mode_ == GraphicsMode::kNone) return;
  ui_.machine.display().DrawVerticalLine(x, y1, y2, static_cast<uint8_t>(colour & 1));
}

int GraphicsDriver::ReadPixel(int x, int y) {
  if (mode_ == GraphicsMode::kNone) return 0;
  return ui_.machine.display().ReadPixel(x, y);
}

bool GraphicsDriver::SaveGraphicsScreen() {
  if (mode_ == GraphicsMode::kNone) return false;
  const std::span<const uint8_t> pixels = ui_.machine.display().pixels();
  std::copy_n(pixels.begin(), std::min(pixels.size(), saved_.size()), saved_.begin());
  haveSaved_ = true;
  return true;
}

void GraphicsDriver::RestoreGraphicsScreen() {
  if (mode_ == GraphicsMode::kNone || !haveSaved_) return;
  // Characters written since are drawn first, then covered: the dialog goes with them.
  const std::span<uint8_t> pixels = ui_.machine.display().pixels();
  std::copy_n(saved_.begin(), std::min(pixels.size(), saved_.size()), pixels.begin());
}

void GraphicsDriver::ShowArrowPointer() {
  ui_.input.mouse().MousePointerShape(kArrowPointer, 0, 0);
}

void GraphicsDriver::ShowBusyPointer() { ui_.input.mouse().MousePointerShape(kBusyPointer, 7, 7); }

}  // namespace vocamire
