#include "platform/screenshot.h"

#include <algorithm>
#include <cstring>

#include "platform/devices/display.h"
#include "platform/host/host_file_output.h"

namespace vocamire {

void ScanDoubleShortScreens(RasterFrame& frame) {
  if (frame.height > 200 || frame.height == 0) return;
  std::vector<uint32_t> doubled(frame.pixels.size() * 2);
  const size_t width = static_cast<size_t>(frame.width);
  for (size_t y = 0; y < static_cast<size_t>(frame.height); ++y) {
    const auto line = frame.pixels.begin() + static_cast<std::ptrdiff_t>(y * width);
    std::copy_n(line, width, doubled.begin() + static_cast<std::ptrdiff_t>(2 * y * width));
    std::copy_n(line, width, doubled.begin() + static_cast<std::ptrdiff_t>((2 * y + 1) * width));
  }
  frame.pixels = std::move(doubled);
  frame.height *= 2;
}

bool WriteImageFile(const std::string& path, const RasterFrame& frame, ImageEncoder encode,
                    std::string& error) {
  std::vector<uint8_t> bytes;
  if (!encode(frame, bytes, error)) {
    error = "cannot write " + path + ": " + error;
    return false;
  }
  if (int failure = ReplaceHostFile(path, bytes); failure != 0) {
    error = "cannot write " + path + ": " + std::strerror(failure);
    return false;
  }
  return true;
}

bool ScreenshotTaker::Take(Display& display, const Mouse* mouse, std::string& error) {
  if (!enabled()) return true;
  display.DrawWrittenCells();
  RasterInputs(display, mouse, {}, inputs_);
  if (inputs_ == writtenInputs_) return true;
  RasterizeDisplay(display, mouse, options_.fonts, {}, frame_);
  ScanDoubleShortScreens(frame_);
  if (!WriteImageFile(options_.path, frame_, options_.encode, error)) return false;
  writtenInputs_ = inputs_;
  return true;
}

}  // namespace vocamire
