#include "platform/devices/display.h"

#include <algorithm>

namespace vocamire {

AdapterReport ReportAdapter(EmulatedAdapter adapter) {
  using namespace adapter_flags;
  AdapterReport report;
  switch (adapter) {
    case EmulatedAdapter::kMda:
      report.flags = kMonoMemory;
      report.videoMode = 7;
      break;
    case EmulatedAdapter::kHercules:
      report.flags = kMonoMemory | kHercules;
      report.videoMode = 7;
      break;
    case EmulatedAdapter::kCga:
      report.flags = kColourDisplay | kColourMemory;
      break;
    case EmulatedAdapter::kEga:
      report.flags = kColourDisplay | kColourMemory | kEgaColour;
      report.egaMemoryKb = 256;
      break;
    case EmulatedAdapter::kVga:
      report.flags = kColourDisplay | kColourMemory | kVgaColour;
      report.egaMemoryKb = 256;
      break;
  }
  return report;
}

Display::Display(EmulatedAdapter adapter)
    : adapter_(adapter), videoMode_(ReportAdapter(adapter).videoMode) {
  SetVideoMode(videoMode_);
}

std::span<uint8_t> Display::page(int p) {
  return std::span<uint8_t>(memory_).subspan(
      static_cast<size_t>(std::clamp(p, 0, kPages - 1)) * kPageBytes, kPageBytes);
}

std::span<const uint8_t> Display::page(int p) const {
  return std::span<const uint8_t>(memory_).subspan(
      static_cast<size_t>(std::clamp(p, 0, kPages - 1)) * kPageBytes, kPageBytes);
}

Display::Cursor Display::cursor(int page) const {
  return cursors_[static_cast<size_t>(std::clamp(page, 0, kPages - 1))];
}

void Display::SetCursor(int page, int row, int column) {
  if (page < 0 || page >= kPages) return;
  cursors_[static_cast<size_t>(page)] = {row, column};
}

void Display::SetVideoMode(int mode, bool clear) {
  videoMode_ = mode;
  // A cleared text page is blanks in light grey on black.
  for (size_t i = 0; clear && i < memory_.size(); i += 2) {
    memory_[i] = ' ';
    memory_[i + 1] = 0x07;
  }
  cursors_.fill({});
  cursorShape_ = 0x0607;
}

}  // namespace vocamire
