#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/screen_raster.h"

namespace vocamire {

class Display;
class FontSet;
class Mouse;

// Turns a picture into the bytes of an image file (the programs' is a PNG encoder). False
// with a reason when it cannot.
using ImageEncoder = bool (*)(const RasterFrame& frame, std::vector<uint8_t>& bytes,
                              std::string& error);

// --screenshot=FILE.png: the screen written to a file each time the program waits for input.
struct ScreenshotOptions {
  std::string path;                // empty: no screenshots
  const FontSet* fonts = nullptr;  // the text modes' glyphs (none: cells show their background)
  ImageEncoder encode = nullptr;
  bool enabled() const { return !path.empty() && encode != nullptr; }
};

// A picture as a screenshot shows it: the 200-line screens (the CGA's) with every line twice,
// as a VGA monitor shows them, so that no screenshot looks squashed.
void ScanDoubleShortScreens(RasterFrame& frame);

// Writes frame to path through the encoder, safely (ReplaceHostFile). False with a reason.
bool WriteImageFile(const std::string& path, const RasterFrame& frame, ImageEncoder encode,
                    std::string& error);

// Takes the screenshots of one machine. The picture is the display as its adapter shows it
// (RasterizeDisplay, blinking characters and the cursor shown), with the mouse pointer where a
// mouse is given; it is written only when the screen changed since the one written last.
class ScreenshotTaker {
 public:
  explicit ScreenshotTaker(ScreenshotOptions options) : options_(std::move(options)) {}
  bool enabled() const { return options_.enabled(); }
  const std::string& path() const { return options_.path; }

  // Draws the display's written cells, renders it and writes it if it changed. False with a
  // reason when the file cannot be written (the next call tries again).
  bool Take(Display& display, const Mouse* mouse, std::string& error);

 private:
  ScreenshotOptions options_;
  std::vector<uint8_t> inputs_;
  std::vector<uint8_t> writtenInputs_;
  RasterFrame frame_;
};

}  // namespace vocamire
