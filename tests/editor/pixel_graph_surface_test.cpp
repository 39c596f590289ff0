// The graph in a graphics mode's pixels, in each of the three modes: a column normal,
// highlighted and silent, and highlights cleared by their lit top pixel.
#include "editor/pixel_graph_surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "editor/graphics_driver.h"

namespace vocamire {
namespace {

struct Mode {
  const char* name;
  EmulatedAdapter adapter;
  GraphicsMode mode;
  int cellWidth;
  int top;     // cellH + 1
  int bottom;  // 16 cellH - 1
  int centre;  // RoundEven(8.5 cellH)
};
constexpr Mode kModes[] = {
    {"Hercules", EmulatedAdapter::kHercules, GraphicsMode::kHercules, 9, 15, 223, 119},
    {"CGA", EmulatedAdapter::kCga, GraphicsMode::kCga, 8, 9, 127, 68},
    {"EGA", EmulatedAdapter::kEga, GraphicsMode::kEga, 8, 15, 223, 119},
};

// One pixel column of the screen, from row 0 to the last, as the digits 0 and 1.
std::string PixelColumn(GraphicsDriver& driver, int x) {
  std::string column;
  for (int y = 0; y < driver.geometry().height; ++y) column += driver.ReadPixel(x, y) ? '1' : '0';
  return column;
}

// What a column should look like: background over the graph area, the bar (or the dot) from
// centre - height to centre + height in the other colour, nothing drawn outside the area.
std::string ExpectedColumn(const Mode& m, int screenHeight, int height, bool highlighted) {
  std::string column(static_cast<size_t>(screenHeight), '0');
  for (int y = m.top; y <= m.bottom; ++y) {
    const bool bar = y >= m.centre - height && y <= m.centre + height;
    column[static_cast<size_t>(y)] = (bar != highlighted) ? '1' : '0';
  }
  return column;
}

TEST(PixelGraphSurfaceTest, ColumnsAreDrawnAtTheirPixelsInEveryMode) {
  for (const Mode& m : kModes) {
    SCOPED_TRACE(m.name);
    testing::EditorFixture f(m.adapter, {true, true});
    f.graphics.EnterGraphicsMode(m.mode);
    ASSERT_EQ(f.graphics.mode(), m.mode);
    PixelGraphSurface surface(f.graphics);
    EXPECT_EQ(surface.geometry().ncols, 78 * m.cellWidth);
    EXPECT_EQ(surface.geometry().defaultZoom, 3);
    EXPECT_EQ(surface.centreRow(), m.centre);
    const int height = f.graphics.geometry().height;

    surface.DrawColumn(0, 20, false);
    surface.DrawColumn(1, 20, true);
    surface.DrawColumn(5, 0, false);
    surface.DrawColumn(6, 0, true);
    const int last = surface.geometry().ncols - 1;
    surface.DrawColumn(last, 500, false);  // taller than the area: cut at its edges
    EXPECT_EQ(PixelColumn(f.graphics, m.cellWidth + 2), ExpectedColumn(m, height, 20, false));
    EXPECT_EQ(PixelColumn(f.graphics, m.cellWidth + 3), ExpectedColumn(m, height, 20, true));
    EXPECT_EQ(PixelColumn(f.graphics, m.cellWidth + 7), ExpectedColumn(m, height, 0, false));
    EXPECT_EQ(PixelColumn(f.graphics, m.cellWidth + 8), ExpectedColumn(m, height, 0, true));
    EXPECT_EQ(PixelColumn(f.graphics, m.cellWidth + 2 + last),
              ExpectedColumn(m, height, 500, false));
    // The columns between were never drawn, and nothing left of the first.
    EXPECT_EQ(PixelColumn(f.graphics, m.cellWidth + 4), std::string(height, '0'));
    EXPECT_EQ(PixelColumn(f.graphics, m.cellWidth + 1), std::string(height, '0'));
    // A column beyond the graph is not drawn.
    surface.DrawColumn(last + 1, 20, true);
    EXPECT_EQ(PixelColumn(f.graphics, m.cellWidth + 3 + last), std::string(height, '0'));
  }
}

TEST(PixelGraphSurfaceTest, ClearingHighlightsRedrawsTheLitColumnsNormally) {
  for (const Mode& m : kModes) {
    SCOPED_TRACE(m.name);
    testing::EditorFixture f(m.adapter, {true, true});
    f.graphics.EnterGraphicsMode(m.mode);
    PixelGraphSurface surface(f.graphics);
    const int height = f.graphics.geometry().height;
    std::vector<GraphColumn> columns(static_cast<size_t>(surface.geometry().ncols));
    for (size_t k = 0; k < columns.size(); ++k) columns[k].height = static_cast<int16_t>(k % 40);
    for (int k = 0; k < surface.geometry().ncols; ++k) {
      surface.DrawColumn(k, columns[static_cast<size_t>(k)].height, k >= 10 && k <= 30);
    }
    // A column the table says is silent but that shows a bar: left alone unless highlighted.
    surface.DrawColumn(50, 7, false);
    surface.ClearHighlights(columns);
    for (const int k : {9, 10, 20, 30, 31}) {
      SCOPED_TRACE("column " + std::to_string(k));
      EXPECT_EQ(PixelColumn(f.graphics, m.cellWidth + 2 + k),
                ExpectedColumn(m, height, columns[static_cast<size_t>(k)].height, false));
    }
    EXPECT_EQ(PixelColumn(f.graphics, m.cellWidth + 52), ExpectedColumn(m, height, 7, false));
  }
}

}  // namespace
}  // namespace vocamire
