#include "editor/graph.h"

#include <algorithm>

#include "sound/sound_image.h"
#include "ui/round_even.h"

namespace vocamire {

uint32_t ActivitySum(std::span<const uint8_t> image, uint32_t wordOffset, uint32_t n) {
  const size_t held = image.size() / 2;
  if (wordOffset >= held) return 0;
  const size_t end = std::min<size_t>(held, size_t{wordOffset} + n);
  auto wordAt = [&](size_t index) {
    return static_cast<int16_t>(image[2 * index] | (image[2 * index + 1] << 8));
  };
  int prev = wordAt(wordOffset);
  uint32_t sum = 0;
  for (size_t index = wordOffset; index < end; ++index) {
    const int w = wordAt(index);
    sum += static_cast<uint16_t>(std::max(w, prev) - std::min(w, prev));
    prev = w;
  }
  return sum;
}

uint32_t HeightDivisor(int wordsPerColumn, int heightBase) {
  const long full = RoundEven(static_cast<double>(wordsPerColumn) * 65535.0);
  return static_cast<uint32_t>(
      RoundEven(static_cast<double>(full) / static_cast<double>(heightBase)));
}

int32_t LastWordShown(int32_t first, int wordsPerColumn, int ncols, uint16_t words) {
  const int32_t last = first + wordsPerColumn * ncols - 1;
  return last >= words ? words - 1 : last;
}

int32_t ComputeGraph(std::span<uint8_t> image, uint16_t words, int32_t first,
                     const GraphGeometry& geometry, int wordsPerColumn, bool removeGlitches,
                     std::span<GraphColumn> columns, uint16_t& glitchCount) {
  const size_t ncols = std::min(columns.size(), static_cast<size_t>(geometry.ncols));
  std::fill(columns.begin(), columns.end(), GraphColumn{});
  const double divisor = HeightDivisor(wordsPerColumn, geometry.heightBase);
  for (size_t k = 0; k < ncols; ++k) {
    const int32_t s = first + wordsPerColumn * static_cast<int32_t>(k);
    if (s >= words) continue;
    const int32_t n = std::min<int32_t>(wordsPerColumn, words - s);
    const uint32_t sum = ActivitySum(image, static_cast<uint32_t>(s), static_cast<uint32_t>(n));
    long height = RoundEven(sum / divisor);
    if (geometry.heightLimit > 0) height = std::min<long>(height, geometry.heightLimit);
    if (height < 1) height = 0;
    GraphColumn& column = columns[k];
    column.height = static_cast<int16_t>(height);
    column.playParagraph = static_cast<int16_t>(RoundEven(2.0 * (s - wordsPerColumn) / 16.0));
    column.columnWords = static_cast<int16_t>(wordsPerColumn);
    if (removeGlitches && height == 0) {
      if (sum > 0) ++glitchCount;
      ClearSoundArea(image, static_cast<uint32_t>(2 * s), static_cast<uint32_t>(2 * n));
    }
  }
  if (!columns.empty()) columns[0].playParagraph = 0;
  return LastWordShown(first, wordsPerColumn, geometry.ncols, words);
}

}  // namespace vocamire
