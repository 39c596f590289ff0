#pragma once

#include <span>

#include "editor/graph.h"
#include "editor/graph_view.h"

namespace vocamire {

class GraphicsDriver;

// The graph in a graphics mode's pixels: column k is the pixel column cellW + 2 + k, over the
// graph area from pixel row cellH + 1 to 16 x cellH - 1 (the text rows 2 to 16). A column is
// its background line over the whole area, then its bar from centre - height to centre +
// height, the centre being RoundEven(8.5 x cellH); silence is a single dot on the centre line.
// Normal columns are colour 1 on 0, highlighted ones 0 on 1, so a highlighted column's top
// pixel is lit: that is how the highlights are found again to be cleared.
//
// The driver must be in a graphics mode for the surface's whole life.
class PixelGraphSurface final : public GraphSurface {
 public:
  explicit PixelGraphSurface(GraphicsDriver& driver);

  const GraphGeometry& geometry() const override { return geometry_; }
  void DrawColumn(int k, int height, bool highlighted) override;
  void ClearHighlights(std::span<const GraphColumn> columns) override;

  int centreRow() const { return centre_; }
  // The pixel column of graph column k.
  int PixelColumn(int k) const { return cellWidth_ + 2 + k; }

 private:
  GraphicsDriver& driver_;
  GraphGeometry geometry_;
  int cellWidth_;
  int top_;
  int bottom_;
  int centre_;
};

}  // namespace vocamire
