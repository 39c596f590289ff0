#include "editor/pixel_graph_surface.h"

#include <algorithm>

#include "editor/graphics_driver.h"
#include "ui/round_even.h"

namespace vocamire {

PixelGraphSurface::PixelGraphSurface(GraphicsDriver& driver)
    : driver_(driver),
      geometry_(PixelGraphGeometry(driver.geometry().cellWidth, driver.geometry().cellHeight)),
      cellWidth_(driver.geometry().cellWidth),
      top_(driver.graphTop()),
      bottom_(driver.graphBottom()),
      centre_(static_cast<int>(RoundEven(8.5 * driver.geometry().cellHeight))) {}

void PixelGraphSurface::DrawColumn(int k, int height, bool highlighted) {
  if (k < 0 || k >= geometry_.ncols) return;
  const int x = PixelColumn(k);
  const int background = highlighted ? 1 : 0;
  driver_.DrawVerticalLine(x, top_, bottom_, background);
  // The tallest bars stay inside the graph area: the rows above and below it are the screen
  // image's text.
  const int h = std::max(height, 0);
  driver_.DrawVerticalLine(x, std::max(centre_ - h, top_), std::min(centre_ + h, bottom_),
                           1 - background);
}

void PixelGraphSurface::ClearHighlights(std::span<const GraphColumn> columns) {
  const int ncols = std::min(static_cast<int>(columns.size()), geometry_.ncols);
  for (int k = 0; k < ncols; ++k) {
    if (driver_.ReadPixel(PixelColumn(k), top_) != 0) {
      DrawColumn(k, columns[static_cast<size_t>(k)].height, false);
    }
  }
}

}  // namespace vocamire
