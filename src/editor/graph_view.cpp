#include "editor/graph_view.h"

#include <algorithm>

#include "sound/playback.h"
#include "ui/input.h"
#include "ui/round_even.h"
#include "ui/text_screen.h"

namespace vocamire {

namespace {

using namespace graph_view;

constexpr char kLine = static_cast<char>(196);       // ─
constexpr char kHalfBlock = static_cast<char>(221);  // ▌
constexpr char kMediumShade = static_cast<char>(177);
constexpr char kLeftArrow = 27;
constexpr char kRightArrow = 26;
constexpr uint32_t kParagraphBytes = 16;
constexpr uint32_t kDisplayBytesPerSecond = 2048;

}  // namespace

void TextGraphSurface::DrawColumn(int k, int height, bool highlighted) {
  const int column = k + 2;
  if (highlighted) {
    for (int row = kFirstGraphRow; row <= kLastGraphRow; ++row) {
      screen_.FillAttribute(0, row, column, highlightAttr_, 1);
    }
    return;
  }
  const int h = std::min(height, kCentreRow - kFirstGraphRow + 1);
  for (int row = kFirstGraphRow; row <= kLastGraphRow; ++row) {
    char cell = ' ';
    if (h == 0 && row == kCentreRow) cell = kLine;
    if (h == 1 && row == kCentreRow) cell = kHalfBlock;
    if (h >= 2 && row >= kCentreRow + 1 - h && row <= kCentreRow - 1 + h) cell = kHalfBlock;
    screen_.PrintAtBios(std::string_view(&cell, 1), 0, row, column, normalAttr_);
  }
}

void TextGraphSurface::ClearHighlights(std::span<const GraphColumn>) {
  for (int row = kFirstGraphRow; row <= kLastGraphRow; ++row) {
    screen_.FillAttribute(0, row, 2, normalAttr_, kTextGeometry.ncols);
  }
}

void DrawGraph(GraphSurface& surface, std::span<const GraphColumn> columns,
               std::span<const uint8_t> image, GraphPlayback& mode, Playback& playback,
               Input& input) {
  input.mouse().MouseHide();
  auto play = [&](int32_t paragraph, uint32_t lengthArgument) {
    const uint32_t start = static_cast<uint32_t>(paragraph) * kParagraphBytes;
    if (paragraph <= 0 || start >= image.size()) return;
    playback.PlaySound(image.subspan(start),
                       static_cast<uint16_t>(std::min(lengthArgument, uint32_t{65535})));
  };
  int32_t runStart = 0;
  uint32_t runBytes = 0;
  std::string key;
  const size_t ncols = std::min(columns.size(), static_cast<size_t>(surface.geometry().ncols));
  for (size_t k = 0; k < ncols; ++k) {
    const GraphColumn& column = columns[k];
    const uint32_t columnBytes =
        2 * static_cast<uint32_t>(std::max<int16_t>(column.columnWords, 0));
    if (!mode.suppress) {
      if (mode.realTimePlayback && column.height != 0) {
        // Part of a stretch of sound: heard in one piece once the stretch ends.
        if (runStart == 0) runStart = column.playParagraph;
        runBytes += columnBytes;
      } else {
        if (mode.realTimePlayback && runStart > 0) {
          play(runStart, runBytes);
          runStart = 0;
          runBytes = 0;
        }
        play(column.playParagraph, columnBytes);
      }
    }
    surface.DrawColumn(static_cast<int>(k), column.height, false);
    input.ReadInput(key);
    if (!key.empty() || input.variables().rightButton != 0 || input.interrupted() != 0) {
      mode.suppress = true;
      mode.playAll = false;
    }
  }
  if (runStart > 0 && !mode.suppress) play(runStart, runBytes);
  mode.suppress = false;
}

void DrawScrollBar(TextScreen& screen, uint8_t editorAttr, bool textMode) {
  std::string bar(80, kDarkShade);
  bar.front() = kLeftArrow;
  bar.back() = kRightArrow;
  screen.PrintAtBios(bar, 0, kScrollBarRow, 1, editorAttr);
  if (textMode) {
    screen.FillAttribute(0, kScrollBarRow, 1, kArrowAttrText, 1);
    screen.FillAttribute(0, kScrollBarRow, 80, kArrowAttrText, 1);
  }
}

int ThumbColumn(int32_t first, uint16_t words) {
  if (words == 0) return kFirstThumbColumn;
  const long thumb = RoundEven(78.0 * first / words + 2.0);
  return static_cast<int>(std::clamp<long>(thumb, kFirstThumbColumn, kLastThumbColumn));
}

int32_t FirstWordOfThumb(int thumb, uint16_t words) {
  return static_cast<int32_t>(RoundEven(static_cast<double>(words) * (thumb - 2) / 78.0));
}

void DrawThumb(TextScreen& screen, uint8_t editorAttr, int32_t first, uint16_t words) {
  screen.PrintAtBios(std::string_view(&kMediumShade, 1), 0, kScrollBarRow,
                     ThumbColumn(first, words), editorAttr);
}

float Seconds(uint32_t bytes) {
  return std::max(static_cast<float>(bytes) / static_cast<float>(kDisplayBytesPerSecond), 0.1f);
}

std::string DigitPicture(uint32_t value, int digits) {
  uint32_t largest = 1;
  for (int i = 0; i < digits; ++i) largest *= 10;
  std::string text = std::to_string(std::min(value, largest - 1));
  text.insert(0, static_cast<size_t>(digits) - std::min(text.size(), static_cast<size_t>(digits)),
              '0');
  return text;
}

std::string SecondsPicture(uint32_t bytes) {
  // bytes / 2048 is exact in single precision, and so is ten times it: the cut is exact too.
  const auto tenths = static_cast<uint32_t>(Seconds(bytes) * 10.0f);
  return DigitPicture(tenths / 10, 2) + "." + std::to_string(tenths % 10);
}

void ShowNumbers(TextScreen& screen, Input& input, uint8_t numbersAttr, uint32_t start,
                 uint32_t end, uint32_t length, int manualZoom, bool keepPointerHidden) {
  input.mouse().MouseHide();
  screen.PrintAtBios(DigitPicture(start, 5), 0, 20, 12, numbersAttr);
  screen.PrintAtBios(DigitPicture(end, 5), 0, 20, 21, numbersAttr);
  screen.PrintAtBios(DigitPicture(length, 5), 0, 22, 8, numbersAttr);
  screen.PrintAtBios(SecondsPicture(length), 0, 22, 21, numbersAttr);
  screen.PrintAtBios(" " + std::to_string(8 - manualZoom), 0, 24, 18, numbersAttr);
  if (!keepPointerHidden) input.mouse().MouseShow();
}

}  // namespace vocamire
