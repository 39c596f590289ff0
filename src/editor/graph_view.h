#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "editor/graph.h"

namespace vocamire {

class Input;
class Playback;
class TextScreen;

// Where the graph's columns are drawn: text cells now, pixel columns in a graphics mode. The
// editors do everything else (the table, playback, the cursor and the selection) the same way
// over either; only the columns' look and the geometry differ. The scroll bar, the thumb and
// the numbers are text cells in every mode (drawn through the BIOS output in graphics).
class GraphSurface {
 public:
  virtual ~GraphSurface() = default;
  virtual const GraphGeometry& geometry() const = 0;
  // Column k (0-based from the graph's left edge) with a bar of the given half-height, normal
  // or highlighted (the cursor and the selection).
  virtual void DrawColumn(int k, int height, bool highlighted) = 0;
  // Every highlighted column drawn normally again.
  virtual void ClearHighlights(std::span<const GraphColumn> columns) = 0;
};

// The graph in text cells: column k at screen column k + 2, rows 2 to 16 around the centre
// row 9; a bar of height h is the left half block on rows 10 - h to 8 + h, silence the
// horizontal line on row 9. The column's other cells are blanks in the normal attribute, so
// a column always shows exactly its own bar. Highlighting changes only the attributes.
class TextGraphSurface final : public GraphSurface {
 public:
  // normal and highlight: 0x31 and 0x13 in colour, 0x07 and 0x70 in monochrome.
  TextGraphSurface(TextScreen& screen, uint8_t normalAttr, uint8_t highlightAttr)
      : screen_(screen), normalAttr_(normalAttr), highlightAttr_(highlightAttr) {}

  const GraphGeometry& geometry() const override { return kTextGeometry; }
  void DrawColumn(int k, int height, bool highlighted) override;
  void ClearHighlights(std::span<const GraphColumn> columns) override;

 private:
  TextScreen& screen_;
  uint8_t normalAttr_;
  uint8_t highlightAttr_;
};

namespace graph_view {
constexpr int kFirstGraphRow = 2;
constexpr int kLastGraphRow = 16;
constexpr int kCentreRow = 9;
constexpr int kScrollBarRow = 18;
constexpr int kFirstThumbColumn = 2;
constexpr int kLastThumbColumn = 79;
constexpr uint8_t kArrowAttrText = 0x70;
constexpr char kDarkShade = static_cast<char>(178);  // ▓: the scroll bar's track
}  // namespace graph_view

// The graph's sound while it is drawn. With real-time playback a stretch of columns with bars
// is played in one piece when the next silent column comes (or at the end); otherwise, and
// for every silent column, each column is played by itself as the one after it is drawn.
struct GraphPlayback {
  bool realTimePlayback = true;
  bool suppress = false;  // the drawing is silent: set beforehand, or by a key meanwhile
  bool playAll = false;   // the play-through-all mode, ended by a key or the right button
};

// Draws every column of the table from left to right, playing as it goes from image (the
// 65534-byte buffer) unless suppressed. After each column one key is taken from the keyboard
// and thrown away: a key there (or the right button held, or an interruption) silences the
// rest of the drawing and ends playAll. suppress is cleared at the end.
void DrawGraph(GraphSurface& surface, std::span<const GraphColumn> columns,
               std::span<const uint8_t> image, GraphPlayback& mode, Playback& playback,
               Input& input);

// Row 18: the left arrow, 78 dark shades, the right arrow, in editorAttr; in text mode the
// arrows in 0x70.
void DrawScrollBar(TextScreen& screen, uint8_t editorAttr, bool textMode);
// The thumb's column for the window at word first: RoundEven(78 first / words + 2), 2 to 79;
// 2 for an empty image. And back: the first word of a thumb column.
int ThumbColumn(int32_t first, uint16_t words);
int32_t FirstWordOfThumb(int thumb, uint16_t words);
// The medium shade at the thumb's column, in editorAttr.
void DrawThumb(TextScreen& screen, uint8_t editorAttr, int32_t first, uint16_t words);

// Seconds at the editor's display rate of 2048 bytes a second, at least 0.1.
float Seconds(uint32_t bytes);
// A value fitted right-aligned into a picture of digits ("#####"), the places in front filled
// with 0 (1234 is 01234); a value too big for it shows as the largest it holds.
std::string DigitPicture(uint32_t value, int digits);
// Seconds in the picture "##.#": 3.25 s is 03.2 (the tenths truncated), 0 bytes 00.1.
std::string SecondsPicture(uint32_t bytes);

// The manual editor's numbers, in the numbers attribute: start and end bytes on row 20
// (columns 12 and 21), the length in bytes and in seconds on row 22 (columns 8 and 21), and the
// zoom level 8 - manualZoom after a blank at row 24, column 18. The mouse pointer is hidden
// meanwhile and shown again unless keepPointerHidden (cursor mode).
void ShowNumbers(TextScreen& screen, Input& input, uint8_t numbersAttr, uint32_t start,
                 uint32_t end, uint32_t length, int manualZoom, bool keepPointerHidden);

// The line shown on row 18 in warningAttr before every computation of the manual editor.
constexpr std::string_view kGeneratingLine =
    "                  Generating graph data.  One moment please...                  ";

}  // namespace vocamire
