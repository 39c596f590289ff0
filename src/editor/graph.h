#pragma once

#include <cstdint>
#include <span>

namespace vocamire {

// The editor's remembered settings: made once by the program and kept between uses of the
// editor.
struct EditorSettings {
  // The manual editor's zoom, 1 to 8; -1 until one is chosen: the next entry into either
  // editor sets the display mode's default (5 in text mode and for the automatic editor).
  int manualZoom = -1;
  // The automatic editor's zoom, 2 to 8 (its sensitivity is 9 - glitchZoom); -1: 6 on its
  // next entry.
  int glitchZoom = -1;
  // Whether the graph plays stretches of sound in one piece while it is drawn (on) or every
  // column by itself (off).
  bool realTimePlayback = true;
};

// The graph's shape on one display: how many columns, how a zoom level becomes words per
// column, and how an activity sum becomes a bar. Text cells now; a graphics mode has one
// column per pixel (ncols = 78 x its cell width) and bars in pixels.
struct GraphGeometry {
  int ncols = 78;
  int cellWidth = 1;    // graph columns per text cell: 1 in text mode, pixels in graphics
  bool pixels = false;  // the columns are pixel columns (a graphics mode)
  int heightLimit = 8;  // the tallest bar; 0 for none
  int heightBase = 16;  // H: a column of wpc words whose sum is wpc x 65535 is H high
  int defaultZoom = 5;  // manualZoom where none has been chosen
  int16_t WordsPerColumn(int zoom) const {
    return static_cast<int16_t>(pixels ? 2 * zoom : 1 << zoom);
  }
  // The column a digit key moves the cursor to, before it is limited to the graph: text cell
  // 10 x digit, counted from the graph's left edge.
  int DigitColumn(int digit) const { return 10 * digit * cellWidth - 2; }
  int TabColumns() const { return 5 * cellWidth; }
};

// Text mode, and the automatic editor always: 78 columns at screen columns 2 to 79.
inline constexpr GraphGeometry kTextGeometry{};
// A graphics mode with character cells of cellW x cellH pixels.
constexpr GraphGeometry PixelGraphGeometry(int cellW, int cellH) {
  return GraphGeometry{78 * cellW, cellW, true, 0, 8 * cellH, 3};
}

// One column of the graph.
struct GraphColumn {
  int16_t height = 0;  // bar half-height: 0 silence; text rows 1 to 8, or pixels
  // Where the column is played while the graph is drawn: the 16-byte paragraph of the image,
  // 0 for not at all (the column one to the left of this one, so the leftmost never plays).
  int16_t playParagraph = 0;
  int16_t columnWords = 0;  // words played for it (wpc)
};

// How much the samples change over n >= 1 words from wordOffset: the sum of the distances
// between each word and the one before it, words read low byte first as signed 16-bit numbers
// and each distance taken as an unsigned 16-bit number. Constant samples (any constant bit
// pattern) sum to 0. Words the image does not hold are not read.
uint32_t ActivitySum(std::span<const uint8_t> image, uint32_t wordOffset, uint32_t n);

// D: the sum that makes a bar one unit high, RoundEven(RoundEven(wpc x 65535) / H).
uint32_t HeightDivisor(int wordsPerColumn, int heightBase);

// The window's last word: first + wpc x ncols - 1, or words - 1 when that lies beyond the end.
int32_t LastWordShown(int32_t first, int wordsPerColumn, int ncols, uint16_t words);

// Fills columns (geometry.ncols of them, cleared first) for the window of wpc-word columns from
// word first of an image of words words. With removeGlitches (the automatic editor's glitch
// pass), every column too quiet for a bar is cleared to silence in the image, and those that
// had some activity are added to glitchCount. Returns the last word shown.
int32_t ComputeGraph(std::span<uint8_t> image, uint16_t words, int32_t first,
                     const GraphGeometry& geometry, int wordsPerColumn, bool removeGlitches,
                     std::span<GraphColumn> columns, uint16_t& glitchCount);

}  // namespace vocamire
