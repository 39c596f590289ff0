#include "ui/video_bios.h"

#include "platform/devices/display.h"

namespace vocamire {
namespace {

// Byte offset of the cell under page's cursor within that page, or -1 when it lies past the
// page.
long CursorOffset(const Display& display, int page, int cellsOn = 0) {
  const Display::Cursor cursor = display.cursor(page);
  const long offset =
      (static_cast<long>(cursor.row) * Display::kColumns + cursor.column + cellsOn) * 2;
  return offset >= 0 && offset + 1 < static_cast<long>(Display::kPageBytes) ? offset : -1;
}

bool PageValid(int page) { return page >= 0 && page < Display::kPages; }

}  // namespace

void CallVideoBios(Display& display, VideoRegisters& registers, Status& status) {
  status = kStatusOk;
  const int page = registers.bh;
  switch (registers.ah) {
    case 0x00:
      display.SetVideoMode(registers.al & 0x7F, (registers.al & 0x80) == 0);
      break;
    case 0x01:
      display.SetCursorShape(static_cast<uint16_t>((registers.ch << 8) | registers.cl));
      break;
    case 0x02:
      display.SetCursor(page, registers.dh, registers.dl);
      break;
    case 0x03: {
      const Display::Cursor cursor = display.cursor(page);
      registers.dh = static_cast<uint8_t>(cursor.row);
      registers.dl = static_cast<uint8_t>(cursor.column);
      registers.ch = static_cast<uint8_t>(display.cursorShape() >> 8);
      registers.cl = static_cast<uint8_t>(display.cursorShape() & 0xFF);
      break;
    }
    case 0x08: {
      if (!PageValid(page)) break;
      const long offset = CursorOffset(display, page);
      if (offset < 0) break;
      const auto memory = display.page(page);
      registers.al = memory[static_cast<size_t>(offset)];
      registers.ah = memory[static_cast<size_t>(offset) + 1];
      break;
    }
    case 0x09: {
      if (!PageValid(page)) break;
      const int count = (registers.ch << 8) | registers.cl;
      auto memory = display.page(page);
      for (int n = 0; n < count; ++n) {
        const long offset = CursorOffset(display, page, n);
        if (offset < 0) break;
        memory[static_cast<size_t>(offset)] = registers.al;
        memory[static_cast<size_t>(offset) + 1] = registers.bl;
      }
      break;
    }
    case 0x0F: {
      registers.al = static_cast<uint8_t>(display.videoMode());
      registers.ah = Display::kColumns;
      registers.bh = 0;
      break;
    }
    case 0xEF:
      if (display.HasGraphicsMode(GraphicsMode::kHercules)) registers.dh = registers.dl = 0;
      break;
    default:
      break;
  }
}

}  // namespace vocamire
