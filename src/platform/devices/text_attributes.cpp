#include "platform/devices/text_attributes.h"

namespace vocamire {

CellPen PenOfAttribute(uint8_t attribute, const AttributeStyle& style, bool blinkShown) {
  CellPen pen;
  if (style.monochrome) {
    const int foreground = attribute & 0x07;
    const int background = (attribute >> 4) & 0x07;
    if (background == 7 && foreground == 0) {
      pen = {0, 7, false};  // reverse
    } else if (foreground == 0) {
      pen = {0, 0, false};  // nothing shows
    } else {
      pen = {static_cast<uint8_t>((attribute & 0x08) ? 15 : 7), 0, foreground == 1};
    }
  } else {
    pen.foreground = attribute & 0x0F;
    pen.background = static_cast<uint8_t>(attribute >> 4);
    if (style.blink) pen.background &= 0x07;
  }
  if (style.blink && (attribute & 0x80) && !blinkShown) {
    pen.foreground = pen.background;
    pen.underline = false;
  }
  return pen;
}

}  // namespace vocamire
