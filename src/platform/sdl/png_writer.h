#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/screen_raster.h"

namespace vocamire {

// Encodes a picture as a PNG file's bytes through libpng: with a palette of 4 bits a pixel
// when it has at most 16 colours (every PC screen), else in 24-bit colour. The programs'
// ImageEncoder for screenshots. False with libpng's reason when it fails.
bool EncodePng(const RasterFrame& frame, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace vocamire
