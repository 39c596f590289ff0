#include "library/screen_layer.h"

#include <algorithm>

#include "library/library_format.h"
#include "library/library_status.h"
#include "library/sound_library.h"
#include "platform/devices/display.h"

namespace vocamire {

ScreenLayer::ScreenLayer(Display& display) : display_(display) {}

void ScreenLayer::ShowScreen(SoundLibrary& library, std::string_view name, int row, int column,
                             Status& status) {
  if (!library.IsOpen()) {
    status = library_status::kNotOpen;
    return;
  }
  if (name.empty()) {
    status = library_status::kNotFound;
    return;
  }
  Status found = kStatusOk;
  library.FindEntry(name, found);
  if (found != kStatusOk) {
    status = found;
    return;
  }
  const LibraryEntry& entry = library.LastEntry();
  if (entry.kind != static_cast<uint8_t>(EntryKind::kScreen)) {
    status = library_status::kWrongKind;
    return;
  }
  if (entry.recordLength < 3 || entry.recordLength - 3 > library.Buffer().size()) {
    status = library_status::kDataError;
    return;
  }
  const std::span<uint8_t> payload = library.Buffer().first(entry.recordLength - 3);
  Status read = kStatusOk;
  library.ReadFromLibrary(payload, read);
  if (read != kStatusOk) {
    status = read;
    return;
  }
  status = Draw(payload, row, column);
}

void ScreenLayer::DrawScreenImage(std::span<const uint8_t> image, int row, int column) {
  Draw(image, row, column);
}

void ScreenLayer::SetDrawTarget(std::span<uint8_t> area) {
  offScreen_ = area;
  detected_ = false;
}

std::span<uint8_t> ScreenLayer::DrawTarget() {
  if (!offScreen_.empty()) return offScreen_;
  return display_.page(0).first(Display::kScreenBytes);
}

void ScreenLayer::ProbeDisplay(int& speed, uint16_t& videoSegment, uint16_t& retracePort) {
  Detect();
  // Every processor this host runs on is an 80386 or later.
  constexpr int kFastProcessorSpeed = 1000;
  speed = retracePort_ != 0 ? kFastProcessorSpeed / 4 : kFastProcessorSpeed;
  videoSegment = videoSegment_;
  retracePort = retracePort_;
}

void ScreenLayer::SetGlobalColours(std::span<const int, screen_image::kColourTableEntries> values) {
  for (size_t i = 0; i < values.size(); ++i) globalTable_[i] = static_cast<uint8_t>(values[i]);
}

void ScreenLayer::ShadowOn(uint8_t character, uint8_t attribute) {
  shadow_ = true;
  shadowCharacter_ = character;
  shadowAttribute_ = attribute;
}

void ScreenLayer::Detect() {
  if (detected_) return;
  const AdapterReport report = ReportAdapter(display_.adapter());
  const bool mono = (report.flags & adapter_flags::kColourDisplay) == 0;
  const bool egaOrVga = (report.flags & (adapter_flags::kEgaColour | adapter_flags::kEgaMono |
                                         adapter_flags::kVgaColour | adapter_flags::kVgaMono)) != 0;
  columns_ = report.columns;
  rows_ = egaOrVga ? report.rows : 25;
  videoSegment_ = mono ? 0xB000 : 0xB800;
  // Only an old colour adapter shows snow when written outside the retrace.
  retracePort_ = mono || egaOrVga ? 0 : 0x3DA;
  detected_ = true;
}

void ScreenLayer::PutCell(int row, int column, uint8_t character, uint8_t attribute,
                          bool keepCharacter) {
  // The video services write on page 0 of the display, whatever the target, at the cursor.
  const std::span<uint8_t> target =
      biosOutput_ ? display_.page(0).first(Display::kScreenBytes) : DrawTarget();
  const long cell = static_cast<long>(row) * columns_ + column;
  if (cell < 0 || static_cast<size_t>(cell + 1) * 2 > target.size()) return;
  if (biosOutput_) {
    display_.SetCursor(0, static_cast<int>(cell / columns_), static_cast<int>(cell % columns_));
  }
  const size_t at = static_cast<size_t>(cell) * 2;
  if (!keepCharacter) target[at] = character;
  target[at + 1] = attribute;
}

Status ScreenLayer::Draw(std::span<const uint8_t> image, int row, int column) {
  Detect();
  ScreenImageHead head;
  if (Status status = ExpandScreenImage(image, head, cells_); status != kStatusOk) return status;
  if (row == 0) row = head.row;
  if (column == 0) column = head.column;
  const int top = row - 1;
  const int left = column - 1;
  const int width = head.width;
  const int height = head.height;
  const bool shadow = shadow_ && row + height - 1 < rows_ && column + width - 1 + 2 <= columns_;

  const size_t count = head.cells();
  if (head.colourTable) {
    const ColourTable& table = globalColours_ ? globalTable_ : *head.colourTable;
    for (size_t i = 0; i < count; ++i) {
      uint8_t& attribute = cells_[2 * i + 1];
      attribute = attribute >= 1 && attribute <= table.size()
                      ? table[attribute - 1]
                      : screen_image::kUnknownColourAttribute;
    }
  }
  if (monoMapping_) {
    for (size_t i = 0; i < count; ++i) cells_[2 * i + 1] = (cells_[2 * i + 1] & 0x88) | 0x07;
  }

  if (biosOutput_ && top >= 0 && top < rows_ && left >= 0 && left < columns_) {
    display_.SetCursor(0, top, left);
  }
  const bool keepUnderShadow = shadowCharacter_ == 0;
  auto putShadow = [&](int r, int c) {
    PutCell(r, c, shadowCharacter_, shadowAttribute_, keepUnderShadow);
  };
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const size_t at = 2 * (static_cast<size_t>(r) * width + c);
      PutCell(top + r, left + c, cells_[at], cells_[at + 1], false);
    }
    if (shadow && r > 0) {
      putShadow(top + r, left + width);
      putShadow(top + r, left + width + 1);
    }
  }
  if (shadow) {
    for (int c = 2; c < width + 2; ++c) putShadow(top + height, left + c);
  }
  return kStatusOk;
}

}  // namespace vocamire
